/*
 * Drives the glasses' settings page between the engine and QML. Events from the engine go through
 * apply_event into `settings_`, from which the cards and values are rebuilt; the reads an event
 * calls for are sent back as commands. A change made on the page takes the other way: it is
 * stored, shown and then sent. attach has to run before anything else has an effect, and
 * `watched_` makes sure that the engine is stopped at most once for each attach.
 */
#include "app/modules/glasses_osd/glasses_osd_state.h"

#include <algorithm>

#include "app/services/native_bridge_service.h"
#include "app/services/orvale_service.h"
#include "app/services/progress_indicator.h"
#include "tarn_common/app_router.h"
#include "tarn_common/log.h"
#include "tarn_common/qml_services.h"
#include "tarn_common/ui.h"
#include "tarnxr_locale/localisation.h"

namespace tarn::app {

namespace {

using native::GlassSettingKind;

// Gives the text key, not the text itself. The empty string after the switch covers a number that
// matches no enumerator.
const char* label_of(GlassSettingKind kind) {
  switch (kind) {
    case GlassSettingKind::brightness:
      return "glassesOsdBrightness";
    case GlassSettingKind::volume:
      return "glassesOsdVolume";
    case GlassSettingKind::displayMode:
      return "glassesOsdDisplayMode";
    case GlassSettingKind::electrochromicFilm:
      return "glassesOsdElectrochromic";
    case GlassSettingKind::nativeDofMode:
      return "glassesOsdNativeDof";
    case GlassSettingKind::nativeDisplayMode:
      return "glassesOsdNativeDisplayMode";
    case GlassSettingKind::nativeDisplaySize:
      return "glassesOsdNativeDisplaySize";
    case GlassSettingKind::nativeDisplayDistance:
      return "glassesOsdNativeDisplayDistance";
  }
  return "";
}

// Text keys for the list controls, in display order. A level has no options, so its card carries
// an empty list.
QStringList options_of(OsdControl control) {
  switch (control) {
    case OsdControl::displayModes:
      return {"glassesOsdModeNormal",
              "glassesOsdModeNormalHighRefresh",
              "glassesOsdModeStereo",
              "glassesOsdModeStereoHighRefresh",
              "glassesOsdModeHalfSbs",
              "glassesOsdModeUltraWide",
              "glassesOsdModeUltraWideHighRefresh"};
    case OsdControl::dofModes:
      return {"commonNone", "glassesOsdDof3Dof", "glassesOsdDofSmoothFollow"};
    case OsdControl::displaySizes:
      return {"glassesOsdSizeSmall", "glassesOsdSizeMedium", "glassesOsdSizeLarge",
              "glassesOsdSizeExtra", "glassesOsdSizeUltra"};
    case OsdControl::level:
      break;
  }
  return {};
}

}  // namespace

GlassesOsdState::GlassesOsdState(QObject* parent) : QObject(parent) {}

GlassesOsdState::~GlassesOsdState() {
  // The link watcher goes first, so that stopping the engine can't call on_link_changed on an
  // object that is being destroyed.
  disconnect(link_watcher_);
  stop_engine();
}

void GlassesOsdState::componentComplete() {
  QQmlEngine* engine = qmlEngine(this);
  // Without a QML engine there are no services to look up, and the state stays unattached: start
  // and the commands then do nothing.
  if (!engine) return;
  attach({common::service_for<OrvaleService>(engine),
          common::service_for<NativeBridgeService>(engine), common::service_for<common::Ui>(engine),
          common::service_for<common::AppRouter>(engine)});
}

void GlassesOsdState::attach(const Services& services) {
  services_ = services;
  if (!services_.orvale) return;
  watched_ = true;
  connect(services_.orvale, &OrvaleService::fusionEvents, this, &GlassesOsdState::on_fusion_event);
  connect(services_.orvale, &OrvaleService::isOrvaleConnectingChanged, this,
          &GlassesOsdState::changed);
  // This connection is kept so that it can be cut on its own, while the event connections stay in
  // place.
  link_watcher_ = connect(services_.orvale, &OrvaleService::isOrvaleConnectedChanged, this,
                          &GlassesOsdState::on_link_changed);
}

bool GlassesOsdState::connecting() const {
  return services_.orvale && services_.orvale->isOrvaleConnecting();
}

bool GlassesOsdState::connected() const {
  // Both are needed: the link can be up before the glasses are reported, and `settings_` can still
  // hold glasses after the link has dropped.
  return settings_.glasses && services_.orvale && services_.orvale->isOrvaleConnected();
}

QVariantList GlassesOsdState::build_cards() const {
  QVariantList cards;
  for (GlassSettingKind kind : shown_kinds(settings_)) {
    const OsdControl control = control_of(kind);
    const int maximum = level_maximum(settings_, kind);
    QString shape = QStringLiteral("list");
    // A level with a maximum of 1 knows only 0 and 1 and becomes a switch; with a maximum of 7,
    // say, it becomes a slider.
    if (control == OsdControl::level)
      shape = maximum == 1 ? QStringLiteral("switch") : QStringLiteral("slider");
    cards.append(QVariantMap{
        {"kind", static_cast<int>(kind)},
        {"label", QString::fromLatin1(label_of(kind))},
        {"control", shape},
        {"maximum", maximum},
        {"options", options_of(control)},
    });
  }
  return cards;
}

QVariantMap GlassesOsdState::values() const {
  QVariantMap values;
  for (GlassSettingKind kind : shown_kinds(settings_)) {
    int value = shown_value(settings_, kind);
    // Keeps a level within its control's range: with a maximum of 7, a value of 9 is shown as 7.
    // Only the shown value is limited, `settings_` keeps the original.
    if (control_of(kind) == OsdControl::level)
      value = std::clamp(value, 0, level_maximum(settings_, kind));
    values.insert(QString::number(static_cast<int>(kind)), value);
  }
  return values;
}

void GlassesOsdState::show_settings() {
  QVariantList cards = build_cards();
  // The cards hold no current values, so a mere value change compares equal here and the page
  // keeps its controls, for instance a slider that is being dragged.
  if (cards != cards_) {
    cards_ = std::move(cards);
    emit cardsChanged();
  }
  emit changed();
}

void GlassesOsdState::start() {
  if (!services_.orvale || !services_.devices || connecting()) return;
  const auto& device = services_.devices->selected_device();
  if (!device) return;
  // The callback holds its own reference to the indicator, so the dialog outlives this method and
  // can be closed once the start calls back.
  common::DialogPtr progress = services_.ui ? show_progress_or_log(*services_.ui) : nullptr;
  services_.orvale->startArServer(AppFeature::glassesOsd, *device, ArServerType::osdControls, {},
                                  [progress] { close_progress(progress); });
}

void GlassesOsdState::refresh() {
  send(native::fusion_command::QuerySupportedGlassSettings{});
}

void GlassesOsdState::apply(int kind, int value) {
  // The number comes from QML unchecked, so it is tested before the cast; otherwise it could name
  // a kind that doesn't exist.
  if (kind < 0 || kind > static_cast<int>(GlassSettingKind::nativeDisplayDistance)) return;
  const auto setting = setting_for(static_cast<GlassSettingKind>(kind), value);
  // Where no setting can be made from the kind and value, nothing is stored, shown or sent.
  if (!setting) return;
  // Stored before the engine has answered, so the control shows the new value at once and doesn't
  // jump back in the meantime.
  settings_.values.insert_or_assign(static_cast<GlassSettingKind>(kind), *setting);
  show_settings();
  send(native::fusion_command::ApplyGlassSetting{*setting});
}

void GlassesOsdState::on_fusion_event(const FusionEventItem& item) {
  // `settings_` is updated in place, and the reaction tells what is left to do: values to read, a
  // line to log, an error to show. The page is refreshed before the reads go out, and their
  // answers come back as further events.
  const OsdReaction reaction = apply_event(settings_, item.event);
  show_settings();
  for (GlassSettingKind kind : reaction.reads)
    send(native::fusion_command::ReadGlassSetting{kind});
  if (reaction.debug_line) log::debug(QString::fromStdString(*reaction.debug_line));
  if (reaction.error && services_.ui)
    services_.ui->presentError(QString::fromStdString(*reaction.error));
}

// The link went down after the glasses were reported: the page stops the engine, closes once
// and then says so.
void GlassesOsdState::on_link_changed() {
  // Sent for both directions of the link, since `connected` depends on it; the rest handles only
  // the loss.
  emit changed();
  // A link that drops before any glasses were reported doesn't close the page.
  if (!settings_.glasses || services_.orvale->isOrvaleConnected()) return;
  // Cut before the engine is stopped, so that the stop can't lead back into this method and close
  // the page twice.
  disconnect(link_watcher_);
  stop_engine();
  // Closing the page may end this state.
  common::Ui* ui = services_.ui;
  OrvaleService* orvale = services_.orvale;
  // Pops only while this page is on top; otherwise another screen would be closed in its place.
  if (services_.router && services_.router->currentScreen() == u"GlassesOsdView")
    services_.router->pop();
  // Queued on the service, not on this state, so the message still appears when the pop has
  // destroyed the state. For the same reason the lambda captures the copied `ui` pointer and not
  // `this`.
  QMetaObject::invokeMethod(
      orvale,
      [ui] {
        if (ui) ui->presentError(locale::text("glassesOsdDisconnected"));
      },
      Qt::QueuedConnection);
}

void GlassesOsdState::send(native::FusionCommand command) {
  if (!services_.orvale) return;
  services_.orvale->sendMessageToOrvale(native::server_message::GlassesCommand{std::move(command)});
}

void GlassesOsdState::stop_engine() {
  if (!watched_ || !services_.orvale) return;
  // Cleared before the stop, so that the destructor doesn't stop the engine a second time after a
  // lost link has already done so.
  watched_ = false;
  services_.orvale->stopOrvaleProcessIfRunning();
}

}  // namespace tarn::app
