#pragma once

// Every setting of the UI host, one typed getter and setter per preference key. The only place
// that names the keys. A stored value that cannot be read (bad JSON, a record with missing
// members, a value of the wrong kind) is logged, removed and answered with the default.

#include <QObject>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/models/gpu_preferences.h"
#include "app/models/server_configs.h"
#include "app/models/stored_records.h"
#include "app/services/preferences_store.h"
#include "tarn_common/ui.h"

namespace tarn::app {

class StorageService : public QObject, public common::DialogPreferences {
  Q_OBJECT
  // The chosen interface language, empty to follow the system; the root screen watches it.
  Q_PROPERTY(QString appLocale READ appLocaleCell NOTIFY appLocaleChanged)

 public:
  // `file` defaults to "preferences.json" in the user's configuration folder of the program.
  explicit StorageService(std::optional<std::filesystem::path> file = std::nullopt,
                          QObject* parent = nullptr);
  ~StorageService() override;

  // Opens the store and sets the language cell from `appLocale`.
  void init();
  // Writes pending changes to the file now.
  void flush();
  // Runs `done` from the event loop once every change made so far has been saved (a failed save
  // is logged). Dropped when the service goes first.
  void whenSaved(std::function<void()> done);
  static std::filesystem::path default_file();

  QString appLocaleCell() const { return locale_cell_.value_or(QString()); }

  // appLocale: a language code; none (or an empty text) follows the system.
  std::optional<QString> appLocale();
  // Stores the language code of `locale` (deprecated codes in their current form), or removes
  // the key for an empty one; then the language cell takes the new value.
  Q_INVOKABLE void setAppLocale(const QString& locale);

  Q_INVOKABLE bool basicMode() { return flag("basicMode", false); }
  Q_INVOKABLE void setBasicMode(bool value) { set_flag("basicMode", value); }
  Q_INVOKABLE bool incognitoModeEnabled() { return flag("incognitoModeEnabled", false); }
  Q_INVOKABLE void setIncognitoModeEnabled(bool value) { set_flag("incognitoModeEnabled", value); }
  Q_INVOKABLE bool isFirstTime() { return flag("isFirstTime", true); }
  Q_INVOKABLE void setIsFirstTime() { set_flag("isFirstTime", false); }
  Q_INVOKABLE bool isSteamVRConfigChecked() { return flag("isSteamVRConfigChecked", false); }
  Q_INVOKABLE void setSteamVRConfigChecked() { set_flag("isSteamVRConfigChecked", true); }
  Q_INVOKABLE bool shouldUseOpenXrDevice() { return flag("shouldUseOpenXrDevice", false); }
  Q_INVOKABLE void setShouldUseOpenXrDevice(bool value) {
    set_flag("shouldUseOpenXrDevice", value);
  }
  Q_INVOKABLE bool shouldUseRemoteDevice() { return flag("shouldUseRemoteDevice", false); }
  Q_INVOKABLE void setShouldUseRemoteDevice(bool value) {
    set_flag("shouldUseRemoteDevice", value);
  }
  Q_INVOKABLE bool showDonationDialog() { return flag("showDonationDialog", true); }
  Q_INVOKABLE void setShowDonationDialog(bool value) { set_flag("showDonationDialog", value); }
  Q_INVOKABLE bool use6dof() { return flag("use6dof", true); }
  Q_INVOKABLE void setUse6dof(bool value) { set_flag("use6dof", value); }
  Q_INVOKABLE bool useHandTracking() { return flag("useHandTracking", false); }
  Q_INVOKABLE void setUseHandTracking(bool value) { set_flag("useHandTracking", value); }
  Q_INVOKABLE bool useLowPowerGpu() { return flag("useLowPowerGpu", false); }
  Q_INVOKABLE void setUseLowPowerGpu(bool value) { set_flag("useLowPowerGpu", value); }
  Q_INVOKABLE bool usePassthroughMode() { return flag("usePassthroughMode", false); }
  Q_INVOKABLE void setUsePassthroughMode(bool value) { set_flag("usePassthroughMode", value); }

  // Key families: a fixed beginning and a variable part.
  bool canShowInfoDialog(const QString& id) const override;
  void setShowInfoDialog(const QString& id) override { set_flag(keyed("info_dialog.", id), false); }
  Q_INVOKABLE bool canShowTooltip(const QString& id) { return flag(keyed("tooltip.", id), true); }
  Q_INVOKABLE void setCanShowTooltip(const QString& id, bool value) {
    set_flag(keyed("tooltip.", id), value);
  }
  Q_INVOKABLE bool isLogged(const QString& marker) { return flag(keyed("logged_", marker), false); }
  Q_INVOKABLE void setLogged(const QString& marker) { set_flag(keyed("logged_", marker), true); }
  Q_INVOKABLE bool getUseNative3Dof(int product_id) {
    return flag(family("useNative3Dof_", product_id), false);
  }
  Q_INVOKABLE void setUseNative3Dof(int product_id, bool value) {
    set_flag(family("useNative3Dof_", product_id), value);
  }
  // glasses_<product id>: the monitor id of the glasses' own display.
  std::optional<std::int64_t> selectedDisplayForGlasses(int product_id) {
    return integer(family("glasses_", product_id));
  }
  void setSelectedDisplayForGlasses(int product_id, std::optional<std::int64_t> monitor_id) {
    set_integer(family("glasses_", product_id), monitor_id);
  }

  std::optional<std::int64_t> orvaleProcessId() { return integer("orvaleProcessId"); }
  void setOrvaleProcessId(std::optional<std::int64_t> id) { set_integer("orvaleProcessId", id); }

  GpuBackendPreference gpuBackendPreference();
  void setGpuBackendPreference(GpuBackendPreference value);
  Dx12CompilerPreference dx12CompilerPreference();
  void setDx12CompilerPreference(Dx12CompilerPreference value);

  // The Steam folder when it is not in one of the usual places.
  std::optional<QString> steamRoot() { return text("steamRoot"); }
  void setSteamRoot(const std::optional<QString>& value) { set_text("steamRoot", value); }
  std::optional<QString> githubEtag() { return text("github_etag"); }
  void setGithubEtag(const std::optional<QString>& value) { set_text("github_etag", value); }
  std::optional<QString> githubReleases() { return text("github_releases"); }
  void setGithubReleases(const std::optional<QString>& value) {
    set_text("github_releases", value);
  }

  // The WebXR browser reads and checks these texts itself.
  std::optional<QString> webxrBrowserHistory() { return text("webxr_browser_history"); }
  void setWebxrBrowserHistory(const std::optional<QString>& value) {
    set_text("webxr_browser_history", value);
  }
  std::optional<QString> webxrPlayModeBindings() { return text("webxr_play_mode_bindings"); }
  void setWebxrPlayModeBindings(const std::optional<QString>& value) {
    set_text("webxr_play_mode_bindings", value);
  }
  std::optional<QString> webxrSessionSettings() { return text("webxr_session_settings"); }
  void setWebxrSessionSettings(const std::optional<QString>& value) {
    set_text("webxr_session_settings", value);
  }

  // The stored composite key of the last chosen virtual display resolution when it is one of
  // `preset_keys`; a stored key that matches none is logged and removed.
  std::optional<QString> lastSelectedResolution(const QStringList& preset_keys);
  void setLastSelectedResolution(const QString& composite_key) {
    set_text("lastSelectedResolution", composite_key);
  }

  // JSON-backed values.
  std::optional<HotkeyRecord> hotkey(const QString& action_name);
  void setHotkey(const QString& action_name, const std::optional<HotkeyRecord>& hotkey);
  std::vector<ImmersiveAsset> immersiveAssets();
  void setImmersiveAssets(const std::vector<ImmersiveAsset>& assets);
  // An empty stored text is no filter (and stays).
  std::optional<ImuFilterType> getImuFilterType();
  void setImuFilterType(const std::optional<ImuFilterType>& filter);
  MouseEventHandlerConfig mouseEventHandlerConfig();
  void setMouseEventHandlerConfig(const MouseEventHandlerConfig& config);
  NetworkProtocolConfig openTrackConfig() { return network_config("openTrackConfig"); }
  void setOpenTrackConfig(const NetworkProtocolConfig& c) {
    set_network_config("openTrackConfig", c);
  }
  NetworkProtocolConfig steamVRConfig() { return network_config("steamVRConfig"); }
  void setSteamVRConfig(const NetworkProtocolConfig& c) { set_network_config("steamVRConfig", c); }
  NetworkProtocolConfig webSocketHandlerConfig() {
    return network_config("webSocketHandlerConfig");
  }
  void setWebSocketHandlerConfig(const NetworkProtocolConfig& c) {
    set_network_config("webSocketHandlerConfig", c);
  }
  std::optional<SupportedGpuBackends> supportedGpuBackends();
  void setSupportedGpuBackends(const SupportedGpuBackends& backends);

 signals:
  void appLocaleChanged();

 private:
  static std::string family(std::string_view beginning, int product_id);
  static std::string keyed(std::string_view beginning, const QString& part) {
    return std::string(beginning) + part.toStdString();
  }

  const PreferenceValue* lookup(const std::string& key) const;
  // A value of another kind than the key holds: logged and removed.
  void drop_unreadable(const std::string& key, const std::string& problem);
  template <class T>
  const T* typed(const std::string& key);

  bool flag(const std::string& key, bool fallback);
  void set_flag(const std::string& key, bool value);
  std::optional<std::int64_t> integer(const std::string& key);
  void set_integer(const std::string& key, std::optional<std::int64_t> value);
  std::optional<QString> text(const std::string& key);
  void set_text(const std::string& key, const std::optional<QString>& value);
  // Reads a JSON text into a record; any failure: logged, removed, none.
  template <class T>
  std::optional<T> record(const std::string& key);
  template <class T>
  void set_record(const std::string& key, const T& value);
  NetworkProtocolConfig network_config(const std::string& key);
  void set_network_config(const std::string& key, const NetworkProtocolConfig& config);

  void write(const std::string& key, PreferenceValue value);
  void erase(const std::string& key);
  void schedule_save();

  std::filesystem::path file_;
  std::unique_ptr<PreferencesStore> store_;
  std::optional<QString> locale_cell_;
  bool save_scheduled_ = false;
  std::vector<std::function<void()>> saved_callbacks_;
};

}  // namespace tarn::app
