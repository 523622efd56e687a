/*
 * Keeps the driver's configuration as editable texts, switches and choices, and turns them back
 * into a VrTo3dConfig on save. Attaching loads the file through the JSON manager into populate;
 * the setters then change the maps and emit changed, and saveConfig writes what build can parse.
 * The tables of member pointers drive the constructor, populate and build, so one row adds a key
 * to all three. Edits stay in memory until a save, but a new endpoint or a chosen display saves
 * the whole form at once.
 */
#include "app/modules/game_mode/vrto3d_config_state.h"

#include <QPointer>
#include <QRegularExpression>

#include <algorithm>

#include "app/models/server_configs.h"
#include "app/modules/game_mode/vrto3d_json_manager.h"
#include "app/services/file_service.h"
#include "app/services/native_bridge_service.h"
#include "app/services/storage_service.h"
#include "tarn_common/app_router.h"
#include "tarn_common/log.h"
#include "tarn_common/qml_services.h"
#include "tarn_common/ui.h"
#include "tarnxr_locale/localisation.h"
#include "vrto3d/key_mappings.h"

namespace tarn::app {

namespace {

using vrto3d::VrTo3dConfig;

// These have no member pointers: populate and build name each one, so a new key must be added
// there too.
constexpr const char* kIntegerFields[] = {"render_width", "render_height", "display_index"};

// The pointer to member lets populate read and build write a field with the same row, through
// `config.*field.member`.
struct RealField {
  const char* key;
  std::optional<double> VrTo3dConfig::*member;
};
constexpr RealField kRealFields[] = {
    {"hmd_height", &VrTo3dConfig::hmd_height},
    {"hmd_x", &VrTo3dConfig::hmd_x},
    {"hmd_y", &VrTo3dConfig::hmd_y},
    {"hmd_yaw", &VrTo3dConfig::hmd_yaw},
    {"aspect_ratio", &VrTo3dConfig::aspect_ratio},
    {"fov", &VrTo3dConfig::fov},
    {"depth", &VrTo3dConfig::depth},
    {"convergence", &VrTo3dConfig::convergence},
    {"display_latency", &VrTo3dConfig::display_latency},
    {"display_frequency", &VrTo3dConfig::display_frequency},
    {"pitch_radius", &VrTo3dConfig::pitch_radius},
    {"ctrl_deadzone", &VrTo3dConfig::ctrl_deadzone},
    {"ctrl_sensitivity", &VrTo3dConfig::ctrl_sensitivity},
};

struct SwitchField {
  const char* key;
  std::optional<bool> VrTo3dConfig::*member;
  // Shown before a load and whenever the file has no value. A file without auto_focus thus shows
  // it on, and the next save writes true.
  bool initial;
};
constexpr SwitchField kSwitches[] = {
    {"async_enable", &VrTo3dConfig::async_enable, false},
    {"disable_hotkeys", &VrTo3dConfig::disable_hotkeys, false},
    {"tab_enable", &VrTo3dConfig::tab_enable, false},
    {"reverse_enable", &VrTo3dConfig::reverse_enable, false},
    {"vd_fsbs_hack", &VrTo3dConfig::vd_fsbs_hack, false},
    {"dash_enable", &VrTo3dConfig::dash_enable, false},
    {"auto_focus", &VrTo3dConfig::auto_focus, true},
    {"pitch_enable", &VrTo3dConfig::pitch_enable, false},
    {"yaw_enable", &VrTo3dConfig::yaw_enable, false},
    {"use_open_track", &VrTo3dConfig::use_open_track, true},
};

struct ChoiceField {
  const char* key;
  std::optional<std::string> VrTo3dConfig::*member;
};
constexpr ChoiceField kChoices[] = {
    {"pose_reset_key", &VrTo3dConfig::pose_reset_key},
    {"ctrl_toggle_key", &VrTo3dConfig::ctrl_toggle_key},
    {"ctrl_toggle_type", &VrTo3dConfig::ctrl_toggle_type},
};

// An absent number becomes empty text, which parse_real refuses, so build fails until the field is
// filled.
QString real_text(const std::optional<double>& value) {
  return value ? QString::fromStdString(decimal_text(*value)) : QString();
}

QString optional_text(const std::optional<std::string>& value) {
  return value ? QString::fromStdString(*value) : QString();
}

// The reverse of optional_text: the empty value of the "none" option becomes an absent member, not
// an empty string.
std::optional<std::string> none_if_empty(const QString& name) {
  if (name.isEmpty()) return std::nullopt;
  return name.toStdString();
}

// The text of a real field; "", "." and anything else that is not a real fail.
std::expected<double, QString> parse_real(const QString& key, const QString& text) {
  static const QRegularExpression allowed(QStringLiteral("^\\d*\\.?\\d*$"));
  bool ok = false;
  const double value = text.toDouble(&ok);
  if (!ok || !allowed.match(text).hasMatch())
    return std::unexpected(QStringLiteral("%1: not a number: \"%2\"").arg(key, text));
  return value;
}

// Unlike parse_real this reports no error: text that is not a whole number leaves the member
// absent, and the save goes on.
std::optional<int> parse_integer(const QString& text) {
  bool ok = false;
  const int value = text.toInt(&ok);
  if (!ok) return std::nullopt;
  return value;
}

// Builds a selection list that can show the current value even when the driver's names lack it.
// With names A and B and current X, the values are "", A, B, X; with current A they are "", A, B.
QVariantList options(const std::vector<std::string>& names, const QString& current,
                     QString (*label)(const std::string&)) {
  QVariantList list{QVariantMap{{"value", QString()}, {"label", locale::text("commonNone")}}};
  // An empty current is already covered by the "none" entry, so it must not be appended again.
  bool listed = current.isEmpty();
  for (const std::string& name : names) {
    listed = listed || current == QString::fromStdString(name);
    list.append(QVariantMap{{"value", QString::fromStdString(name)}, {"label", label(name)}});
  }
  if (!listed) list.append(QVariantMap{{"value", current}, {"label", current}});
  return list;
}

}  // namespace

QString key_label(const std::string& key) {
  return QString::fromStdString(vrto3d::key_display_name(key));
}

QString type_label(const std::string& type) {
  QString shown = QString::fromStdString(type);
  // Indexing an empty string would be out of range, hence the test; "hold" becomes "Hold".
  if (!shown.isEmpty()) shown[0] = shown[0].toUpper();
  return shown;
}

// Creates each key up front, because the setters ignore keys they do not find and build reads with
// at(), which throws on a missing one. The key sets stay fixed from here on.
VrTo3dConfigState::VrTo3dConfigState(QObject* parent) : QObject(parent) {
  for (const char* key : kIntegerFields)
    fields_[key];
  for (const RealField& field : kRealFields)
    fields_[field.key];
  for (const SwitchField& field : kSwitches)
    switches_[field.key] = field.initial;
  // This switch has no row in kSwitches, since it stands for the launch_script text and not for a
  // bool member; populate and build convert it.
  switches_["auto_launch"] = false;
  for (const ChoiceField& field : kChoices)
    choices_[field.key];
}

// Runs when QML has finished creating the object. An object without a QML engine returns early and
// gets its services only through a direct call of attach.
void VrTo3dConfigState::componentComplete() {
  QQmlEngine* engine = qmlEngine(this);
  if (!engine) return;
  // The texts made here follow the language.
  if (auto* texts = common::service_for<locale::Localisation>(engine))
    connect(texts, &locale::Localisation::changed, this, &VrTo3dConfigState::changed);
  attach({common::service_for<Vrto3dJsonManager>(engine),
          common::service_for<NativeBridgeService>(engine),
          common::service_for<StorageService>(engine), common::service_for<common::Ui>(engine),
          common::service_for<common::AppRouter>(engine)});
}

// The monitor signal is connected before the refresh is requested, so that its answer updates the
// display card. Each call adds another connection, so call it once per object. Services may be
// null and are tested before use.
void VrTo3dConfigState::attach(Vrto3dEditorServices services) {
  services_ = services;
  if (services_.devices)
    connect(services_.devices, &NativeBridgeService::monitorsChanged, this,
            &VrTo3dConfigState::changed);
  loadConfig();
  if (services_.devices) services_.devices->refreshAvailableMonitors();
}

QVariantMap VrTo3dConfigState::fields() const {
  QVariantMap map;
  for (const auto& [key, text] : fields_)
    map.insert(QString::fromStdString(key), text);
  return map;
}

QVariantMap VrTo3dConfigState::switches() const {
  QVariantMap map;
  for (const auto& [key, on] : switches_)
    map.insert(QString::fromStdString(key), on);
  return map;
}

QVariantMap VrTo3dConfigState::choices() const {
  QVariantMap map;
  for (const auto& [key, name] : choices_)
    map.insert(QString::fromStdString(key), optional_text(name));
  return map;
}

// The subtitle joins only the parts that are set. An entry without keys and type shows the "no
// configuration" text, even if its depth and convergence are filled.
QVariantList VrTo3dConfigState::userSettings() const {
  QVariantList list;
  for (const UserSetting& entry : users_) {
    QStringList parts;
    if (entry.load_key)
      parts << locale::text("gameModeLoadLabel") + u' ' + key_label(*entry.load_key);
    if (entry.store_key)
      parts << locale::text("gameModeStoreLabel") + u' ' + key_label(*entry.store_key);
    if (entry.key_type)
      parts << locale::text("gameModeTypeLabel") + u' ' + type_label(*entry.key_type);
    list.append(QVariantMap{
        {"loadKey", optional_text(entry.load_key)},
        {"storeKey", optional_text(entry.store_key)},
        {"keyType", optional_text(entry.key_type)},
        {"depthText", entry.depth_text},
        {"convergenceText", entry.convergence_text},
        {"subtitle", parts.isEmpty() ? locale::text("gameModeNoConfiguration")
                                     : parts.join(QStringLiteral(" \u2022 "))},
    });
  }
  return list;
}

// Names the monitor stored for the selected glasses' product id, provided it is in the current
// monitor list. The result looks like "Name (1920x1080) (Index:1)", where the index is the
// display_index field's text and not a property of the monitor. With no device, no stored choice
// or an absent monitor, the prompt to select one is shown.
QString VrTo3dConfigState::displayCardText() const {
  if (services_.devices && services_.storage && services_.devices->selected_device()) {
    const auto stored = services_.storage->selectedDisplayForGlasses(
        services_.devices->selected_device()->product_id);
    const auto& monitors = services_.devices->monitors();
    const auto found = std::find_if(monitors.begin(), monitors.end(), [&](const auto& monitor) {
      return stored && monitor.id == *stored;
    });
    if (found != monitors.end())
      return QStringLiteral("%1 (%2x%3) (Index:%4)")
          .arg(QString::fromStdString(found->friendly_name))
          .arg(found->width)
          .arg(found->height)
          .arg(fields_.at("display_index"));
  }
  return locale::text("gameModeTapSelectDisplay");
}

void VrTo3dConfigState::present_error(const char* key, const QString& error) const {
  log::error(locale::text(key, {error}));
  if (services_.ui) services_.ui->presentError(locale::text(key, {error}));
}

// A failed load reports its error and leaves the earlier values in place. While loading_ is set,
// setUserText stores a text without touching the number beside it.
void VrTo3dConfigState::loadConfig() {
  loading_ = true;
  emit changed();
  if (services_.vrto3d) {
    auto config = services_.vrto3d->loadCompleteConfigFromJson();
    if (config)
      populate(*config);
    else
      present_error("gameModeConfigLoadError", config.error());
  }
  loading_ = false;
  emit changed();
}

// Replaces the whole form, including unsaved edits, and emits nothing itself; loadConfig signals
// once it is done.
void VrTo3dConfigState::populate(const VrTo3dConfig& config) {
  switches_["auto_launch"] = vrto3d::is_auto_launch_command(config.launch_script);
  const auto integer_text = [](const std::optional<int>& value) {
    return value ? QString::number(*value) : QString();
  };
  fields_["render_width"] = integer_text(config.render_width);
  fields_["render_height"] = integer_text(config.render_height);
  fields_["display_index"] = integer_text(config.display_index);
  for (const RealField& field : kRealFields)
    fields_[field.key] = real_text(config.*field.member);
  for (const SwitchField& field : kSwitches)
    switches_[field.key] = (config.*field.member).value_or(field.initial);
  for (const ChoiceField& field : kChoices)
    choices_[field.key] = config.*field.member;
  // These two are not in the maps. They are held here so that build can write them back;
  // endpointChanged also replaces the port.
  open_track_port_ = config.open_track_port;
  framepack_offset_ = config.framepack_offset;
  users_.clear();
  for (const vrto3d::VrTo3dUserSetting& setting : config.user_settings) {
    // The file's number is kept beside its text, so an unedited setting is saved with that exact
    // number and not with one parsed from the displayed text. The final true sets `listens`, which
    // lets later edits update the number.
    users_.push_back({setting.user_load_key, setting.user_store_key, setting.user_key_type,
                      setting.user_depth, setting.user_convergence, real_text(setting.user_depth),
                      real_text(setting.user_convergence), true});
  }
}

// Unknown keys and unchanged texts send no signal, so a view that writes back the value it was
// just given does not start a loop. The text is not checked until build.
void VrTo3dConfigState::setField(const QString& key, const QString& text) {
  const auto found = fields_.find(key.toStdString());
  if (found == fields_.end() || found->second == text) return;
  found->second = text;
  emit changed();
}

void VrTo3dConfigState::setSwitch(const QString& key, bool on) {
  const auto found = switches_.find(key.toStdString());
  if (found == switches_.end() || found->second == on) return;
  found->second = on;
  emit changed();
}

void VrTo3dConfigState::setChoice(const QString& key, const QString& name) {
  const auto found = choices_.find(key.toStdString());
  if (found == choices_.end()) return;
  found->second = none_if_empty(name);
  emit changed();
}

// Stops at the first real number that does not parse and returns its error, so a caller never gets
// a half-filled configuration. Changes no state.
std::expected<VrTo3dConfig, QString> VrTo3dConfigState::build() const {
  VrTo3dConfig config;
  config.render_width = parse_integer(fields_.at("render_width"));
  config.render_height = parse_integer(fields_.at("render_height"));
  config.display_index = parse_integer(fields_.at("display_index"));
  for (const RealField& field : kRealFields) {
    auto value = parse_real(QString::fromLatin1(field.key), fields_.at(field.key));
    if (!value) return std::unexpected(value.error());
    config.*field.member = *value;
  }
  for (const SwitchField& field : kSwitches)
    config.*field.member = switches_.at(field.key);
  config.open_track_port = open_track_port_;
  // The page never shows it: the file's value stays.
  config.framepack_offset = framepack_offset_;
  if (switches_.at("auto_launch")) config.launch_script = vrto3d::kAutoLaunchCommand;
  for (const ChoiceField& field : kChoices)
    config.*field.member = choices_.at(field.key);
  for (std::size_t i = 0; i < users_.size(); ++i) {
    const UserSetting& entry = users_[i];
    // Starts with the numbers already held; only a missing one is parsed from its text below.
    vrto3d::VrTo3dUserSetting setting{entry.load_key, entry.store_key, entry.key_type, entry.depth,
                                      entry.convergence};
    // Puts the zero-based position into the error: a bad depth in the second entry is reported as
    // "user_settings[1].user_depth".
    const auto number = [&](const char* key, const QString& text) {
      return parse_real(QStringLiteral("user_settings[%1].%2").arg(i).arg(QLatin1String(key)),
                        text);
    };
    if (!setting.user_depth) {
      auto depth = number("user_depth", entry.depth_text);
      if (!depth) return std::unexpected(depth.error());
      setting.user_depth = *depth;
    }
    if (!setting.user_convergence) {
      auto convergence = number("user_convergence", entry.convergence_text);
      if (!convergence) return std::unexpected(convergence.error());
      setting.user_convergence = *convergence;
    }
    config.user_settings.push_back(std::move(setting));
  }
  return config;
}

// Saves the whole form. If build fails, the manager is not called, so the file is not written.
bool VrTo3dConfigState::saveConfig() {
  auto config = build();
  if (config && services_.vrto3d) {
    // Moves a write error into `config`, so the branch below reports parse and write failures
    // alike.
    if (auto saved = services_.vrto3d->saveParamsToJson(*config); !saved)
      config = std::unexpected(saved.error());
  }
  if (!config) {
    present_error("gameModeConfigSaveError", config.error());
    return false;
  }
  if (services_.ui) services_.ui->presentSuccess(locale::text("gameModeConfigSaved"));
  return true;
}

// Takes the endpoint to two places: the stored SteamVR record and the port in the driver's
// configuration. The record is set first and does not depend on the save succeeding. saveConfig
// also writes any other edits pending in the form.
void VrTo3dConfigState::endpointChanged(const QString& host, const QString& port) {
  const NetworkProtocolConfig endpoint{host.trimmed().toStdString(), port.trimmed().toInt()};
  log::debug(QStringLiteral("onConfigChanged: %1:%2")
                 .arg(QString::fromStdString(endpoint.host))
                 .arg(endpoint.port));
  if (services_.storage) services_.storage->setSteamVRConfig(endpoint);
  open_track_port_ = endpoint.port;
  emit changed();
  saveConfig();
}

void VrTo3dConfigState::resetToDefaults() {
  loading_ = true;
  emit changed();
  if (services_.vrto3d) {
    // The early return must clear loading_ itself, or setUserText would stop updating numbers. The
    // form keeps its values in that case; on success loadConfig reads the file again and clears
    // the flag.
    if (auto reset = services_.vrto3d->resetToDefaults(); !reset) {
      present_error("gameModeConfigResetError", reset.error());
      loading_ = false;
      emit changed();
      return;
    }
  }
  loadConfig();
  if (services_.ui) services_.ui->presentSuccess(locale::text("gameModeConfigResetSuccess"));
}

void VrTo3dConfigState::openConfigFolder() {
  if (!services_.vrto3d) return;
  QQmlEngine* engine = qmlEngine(this);
  // The file service is not part of services_, so it is looked up through the engine; without an
  // engine nothing opens.
  if (auto* files = engine ? common::service_for<FileService>(engine) : nullptr)
    files->openFolder(services_.vrto3d->vrto3dFolder());
}

void VrTo3dConfigState::selectDisplayForSteamVr() {
  if (!services_.router || !services_.devices || !services_.devices->selected_device()) return;
  // A copy, because the selected device may change while the selection page is open.
  const native::ArDevice device = *services_.devices->selected_device();
  // The page and the index lookup both answer later, when this object may be gone, so each
  // callback tests the pointer first.
  QPointer<VrTo3dConfigState> self(this);
  services_.router->push(
      QStringLiteral("MonitorSelectionView"),
      {{"device", services_.devices->selectedDeviceValue()},
       {"pageTitle", locale::text("gameModeSelectSteamVrDisplay")}},
      [self, device](const QVariant& chosen) {
        if (!self) return;
        log::debug(QStringLiteral("Selected display: ") +
                   (chosen.isValid() ? chosen.toString() : QStringLiteral("null")));
        // The page's result is only logged; the index is asked for the glasses themselves, and a
        // failed lookup leaves the field and the file unchanged.
        self->services_.devices->getDisplayIndexForGlasses(device, [self](auto found) {
          if (!self) return;
          if (!found) {
            if (self->services_.ui)
              self->services_.ui->presentError(locale::text("gameModeSelectDisplayFailed"));
            return;
          }
          self->fields_["display_index"] = QString::number(found->second);
          emit self->changed();
          self->saveConfig();
        });
      });
}

// The new entry exists only in the form until a save.
void VrTo3dConfigState::addUserSetting() {
  users_.push_back({});
  emit changed();
}

void VrTo3dConfigState::removeUserSetting(int index) {
  // The index comes from the caller and may be stale: removing entry 0 of three turns the former 1
  // into 0.
  if (index < 0 || index >= static_cast<int>(users_.size())) return;
  users_.erase(users_.begin() + index);
  emit changed();
}

void VrTo3dConfigState::setUserChoice(int index, const QString& key, const QString& name) {
  if (index < 0 || index >= static_cast<int>(users_.size())) return;
  UserSetting& entry = users_[index];
  if (key == u"user_load_key") entry.load_key = none_if_empty(name);
  if (key == u"user_store_key") entry.store_key = none_if_empty(name);
  if (key == u"user_key_type") entry.key_type = none_if_empty(name);
  emit changed();
}

// Any key other than "user_depth" addresses the convergence.
void VrTo3dConfigState::setUserText(int index, const QString& key, const QString& text) {
  if (index < 0 || index >= static_cast<int>(users_.size())) return;
  UserSetting& entry = users_[index];
  const bool depth = key == u"user_depth";
  QString& stored_text = depth ? entry.depth_text : entry.convergence_text;
  if (stored_text == text) return;
  stored_text = text;
  // Only entries with `listens` set have their number follow the text. One that holds no number
  // gets its text parsed in build instead.
  if (entry.listens && !loading_) {
    if (auto value = parse_real(key, text)) (depth ? entry.depth : entry.convergence) = *value;
  }
  emit changed();
}

// Labels come from the driver's display names, while the values stay the raw key names that are
// saved.
QVariantList VrTo3dConfigState::keyOptions(const QString& current) const {
  return options(vrto3d::all_available_keys(), current, key_label);
}

QVariantList VrTo3dConfigState::typeOptions(const QString& current) const {
  return options(vrto3d::available_key_bind_types(), current, type_label);
}

}  // namespace tarn::app
