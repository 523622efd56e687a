#include "app/modules/glasses_settings/glasses_settings_state.h"

#include "app/services/orvale_service.h"
#include "tarn_common/qml_services.h"
#include "tarn_common/ui.h"
#include "tarnxr_locale/localisation.h"

namespace tarn::app {

namespace {
constexpr std::chrono::seconds kReportWait{5};
}  // namespace

GlassesSettingsState::GlassesSettingsState(QObject* parent) : QObject(parent) {
  report_wait_.setSingleShot(true);
  report_wait_.setInterval(kReportWait);
  connect(&report_wait_, &QTimer::timeout, this, [this] {
    waited_out_ = true;
    emit changed();
  });
}

void GlassesSettingsState::componentComplete() {
  QQmlEngine* engine = qmlEngine(this);
  auto* orvale = engine ? common::service_for<OrvaleService>(engine) : nullptr;
  auto* ui = engine ? common::service_for<common::Ui>(engine) : nullptr;
  if (orvale && ui) attach(*orvale, *ui);
}

void GlassesSettingsState::attach(OrvaleService& orvale, common::Ui& ui) {
  orvale_ = &orvale;
  ui_ = &ui;
  connect(&orvale, &OrvaleService::isOrvaleConnectedChanged, this,
          &GlassesSettingsState::connectedChanged);
  connect(&orvale, &OrvaleService::isOrvaleConnectedChanged, this,
          &GlassesSettingsState::follow_connection);
  connect(&orvale, &OrvaleService::remoteGlassesSettingsChanged, this,
          &GlassesSettingsState::apply_report);
  apply_report();
  emit connectedChanged();
  follow_connection();
  if (orvale.isOrvaleConnected()) orvale.syncGlassesSettingsFromOrvale();
}

void GlassesSettingsState::follow_connection() {
  waited_out_ = false;
  if (connected() && !hasState())
    report_wait_.start();
  else
    report_wait_.stop();
  emit changed();
}

bool GlassesSettingsState::connected() const {
  return orvale_ && orvale_->isOrvaleConnected();
}

bool GlassesSettingsState::pause3Dof() const {
  return values_.glass_state && values_.glass_state->pause_3dof;
}

QVariantMap GlassesSettingsState::sensitivities() const {
  if (!values_.glass_state) return {};
  const native::GlassStatePersistent& s = *values_.glass_state;
  return {{"yaw", s.yaw_sensitivity},
          {"pitch", s.pitch_sensitivity},
          {"roll", s.roll_sensitivity},
          {"all", s.glasses_sensitivity}};
}

QVariantMap GlassesSettingsState::inverted() const {
  if (!values_.glass_state) return {};
  const native::GlassStatePersistent& s = *values_.glass_state;
  return {{"yaw", s.invert_yaw}, {"pitch", s.invert_pitch}, {"roll", s.invert_roll}};
}

QStringList GlassesSettingsState::cameraMapping() const {
  QStringList mapping;
  const native::GlassStatePersistent none;
  for (std::string_view camera : kAxes) {
    mapping << QString::fromStdString(
        mapped_glasses_axis(values_.glass_state.value_or(none), std::string(camera)));
  }
  return mapping;
}

void GlassesSettingsState::setCameraFov(double degrees) {
  GlassesPanelValues values = values_;
  values.camera_fov = degrees;
  edit(std::move(values));
}

void GlassesSettingsState::setPause3Dof(bool paused) {
  if (!values_.glass_state) return;
  GlassesPanelValues values = values_;
  values.glass_state->pause_3dof = paused;
  edit(std::move(values));
}

void GlassesSettingsState::setSensitivity(const QString& axis, double value) {
  const auto which = sensitivity_axis(axis.toStdString());
  if (!which || !values_.glass_state) return;
  GlassesPanelValues values = values_;
  values.glass_state = with_sensitivity(*values.glass_state, *which, value);
  edit(std::move(values));
}

void GlassesSettingsState::setInverted(const QString& axis, bool inverted) {
  const auto which = sensitivity_axis(axis.toStdString());
  if (!which || *which == SensitivityAxis::all || !values_.glass_state) return;
  GlassesPanelValues values = values_;
  values.glass_state = with_inverted(*values.glass_state, *which, inverted);
  edit(std::move(values));
}

void GlassesSettingsState::pairAxes(const QString& camera, const QString& glasses) {
  if (!values_.glass_state) return;
  GlassesPanelValues values = values_;
  values.glass_state =
      with_axis_pair(*values.glass_state, camera.toStdString(), glasses.toStdString());
  edit(std::move(values));
}

QVariantList GlassesSettingsState::wires(double width, double height) const {
  QVariantList list;
  const native::GlassStatePersistent none;
  for (const auto& wire : axis_wires(width, height, values_.glass_state.value_or(none))) {
    if (!wire) {
      list.append(QVariantMap{});
      continue;
    }
    list.append(QVariantMap{{"startX", wire->start_x},
                            {"startY", wire->start_y},
                            {"endX", wire->end_x},
                            {"endY", wire->end_y},
                            {"axis", QString::fromStdString(wire->glasses_axis)}});
  }
  return list;
}

void GlassesSettingsState::resetDefaults() {
  if (!connected()) {
    if (ui_) ui_->presentError(locale::text("arNotConnected"));
    return;
  }
  orvale_->sendMessageToOrvale(native::server_message::ResetGlassesSettings{});
}

void GlassesSettingsState::apply_report() {
  if (!orvale_) return;
  values_ = with_report(std::move(values_), orvale_->remote_glasses_settings());
  if (hasState()) report_wait_.stop();
  emit changed();
}

void GlassesSettingsState::edit(GlassesPanelValues values) {
  values_ = std::move(values);
  emit changed();
  if (!connected() || !values_.glass_state) return;
  orvale_->sendMessageToOrvale(native::server_message::UpdateGlassesSettings{
      native::GlassesSettingsUpdate{values_.camera_fov, values_.glass_state}});
}

}  // namespace tarn::app
