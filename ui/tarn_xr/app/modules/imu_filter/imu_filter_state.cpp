/*
 * Holds the filter choice while the page edits it and passes it on when applied. attach() loads
 * the choice from storage, select() and the setters change it in memory only, and apply() turns it
 * into a filter that is stored first and then sent. The one changed() signal serves all the
 * properties, so an edit to one makes bindings to the others read again too.
 */
#include "app/modules/imu_filter/imu_filter_state.h"

#include <array>
#include <utility>

#include "app/services/orvale_command.h"
#include "app/services/orvale_service.h"
#include "app/services/storage_service.h"
#include "tarn_common/qml_services.h"
#include "tarn_common/ui.h"
#include "tarnxr_locale/localisation.h"

namespace tarn::app {

namespace {

// Read in both directions: kind() looks up the name of a kind, select() the kind of a name.
constexpr std::array<std::pair<FilterKind, const char*>, 4> kKindNames{{
    {FilterKind::plain, "plain"},
    {FilterKind::madgwick, "madgwick"},
    {FilterKind::mahony, "mahony"},
    {FilterKind::fusionAhrs, "fusionAhrs"},
}};

}  // namespace

ImuFilterState::ImuFilterState(QObject* parent) : QObject(parent) {}

void ImuFilterState::componentComplete() {
  QQmlEngine* engine = qmlEngine(this);
  if (!engine) return;
  attach({common::service_for<StorageService>(engine), common::service_for<OrvaleService>(engine),
          common::service_for<common::Ui>(engine)});
}

void ImuFilterState::attach(const Services& services) {
  services_ = services;
  // Without storage the choice stays what it was, at first Fusion AHRS with its defaults.
  if (services_.storage) choice_ = choice_from_stored(services_.storage->getImuFilterType());
  emit changed();
}

QString ImuFilterState::kind() const {
  for (const auto& [kind, name] : kKindNames) {
    if (kind == choice_.kind) return QString::fromLatin1(name);
  }
  return {};
}

void ImuFilterState::select(const QString& kind) {
  for (const auto& [candidate, name] : kKindNames) {
    // An unknown name or the kind already chosen matches nothing here, so no signal is sent. The
    // values are not touched, which is why going back to a kind brings its numbers back.
    if (kind != QLatin1String(name) || candidate == choice_.kind) continue;
    choice_.kind = candidate;
    emit changed();
  }
}

// Shared by all the setters; T is float or double, depending on the member. The comparison is made
// in T because 0.3 as a double differs from the stored 0.3F: without the cast, writing the same
// number again would count as a change and signal each time.
template <class T>
void ImuFilterState::edit(T ImuFilterValues::*member, double value) {
  if (choice_.values.*member == static_cast<T>(value)) return;
  choice_.values.*member = static_cast<T>(value);
  emit changed();
}

void ImuFilterState::setGain(double value) {
  edit(&ImuFilterValues::gain, value);
}
void ImuFilterState::setGyroscopeRange(double value) {
  edit(&ImuFilterValues::gyroscope_range, value);
}
void ImuFilterState::setAccelerationRejection(double value) {
  edit(&ImuFilterValues::acceleration_rejection, value);
}
void ImuFilterState::setMagneticRejection(double value) {
  edit(&ImuFilterValues::magnetic_rejection, value);
}
void ImuFilterState::setBeta(double value) {
  edit(&ImuFilterValues::beta, value);
}
void ImuFilterState::setKp(double value) {
  edit(&ImuFilterValues::kp, value);
}
void ImuFilterState::setKi(double value) {
  edit(&ImuFilterValues::ki, value);
}

void ImuFilterState::reset() {
  // Only the selected kind's values are replaced; the kind itself stays. Nothing reaches storage
  // until apply().
  choice_.values = reset_kind(choice_.values, choice_.kind);
  emit changed();
}

void ImuFilterState::apply() {
  // Without storage nothing is sent either.
  if (!services_.storage) return;
  const ImuFilterType filter = filter_of(choice_);
  // Stored before the engine service is looked at, so the choice is kept even when there is none
  // to send it through.
  services_.storage->setImuFilterType(filter);
  if (!services_.orvale) return;
  const native::ServerMessage message = native::server_message::GlassesCommand{
      native::FusionCommand{native::fusion_command::SetImuFilter{to_native(filter)}}};
  // The page is gone by the time the engine has the message; the services stay.
  common::Ui* ui = services_.ui;
  // The callback captures the plain `ui` pointer and not `this`, which may be destroyed before it
  // runs.
  services_.orvale->sendMessageToOrvale(message, [ui] {
    if (ui) ui->presentSuccess(locale::text("imuUpdated"));
  });
}

}  // namespace tarn::app
