#pragma once

// The UI host's one owner of the engine: the engine state the screens watch, the starts in the
// windowed and the server modes, the engine process with its GPU check, and the UI link (the
// native library's socket) with the engine's messages.

#include <QObject>
#include <QPointer>
#include <QVariant>

#include <chrono>
#include <cstdint>
#include <expected>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/models/display_fixed_setup.h"
#include "app/models/gpu_preferences.h"
#include "app/models/server_configs.h"
#include "app/models/stored_records.h"
#include "native_bridge/async.h"
#include "native_bridge/handles.h"
#include "native_bridge/native_lib_api.h"

namespace tarn::common {
class Ui;
}

namespace tarn::app {

class EngineRun;
class FileService;
class NativeBridgeService;
class StorageService;
class VirtualDisplayService;
struct EngineExit;

enum class AppFeature {
  orvaleBasic,
  orvaleAdvanced,
  webXrServer,
  webXRBrowser,
  steamVR,
  opentrack,
  mouseControl,
  glassesOsd
};

// A fusion event as the signal carries it (the variant itself has no ordering Qt could use).
struct FusionEventItem {
  native::FusionEvent event;
};

struct OrvaleServiceOptions {
  // Every wait of the service (the link's start, after a kill, the GPU check's limit) is
  // multiplied by this; tests shorten them.
  double wait_scale = 1.0;
  // The camera permission's answer; the platform's when empty.
  std::function<bool()> camera_access;
  // Told the feature and the device of every engine start (the analytics' feature record).
  std::function<void(AppFeature, const native::ArDevice&)> feature_used;
};

class OrvaleService : public QObject {
  Q_OBJECT
  Q_PROPERTY(bool isOrvaleConnected READ isOrvaleConnected NOTIFY isOrvaleConnectedChanged)
  Q_PROPERTY(bool isOrvaleConnecting READ isOrvaleConnecting NOTIFY isOrvaleConnectingChanged)
  Q_PROPERTY(bool isCalibrating READ isCalibrating NOTIFY isCalibratingChanged)
  Q_PROPERTY(QVariantList immersiveAssets READ immersiveAssetsList NOTIFY immersiveAssetsChanged)
  Q_PROPERTY(QVariant remoteGlassesSettings READ remoteGlassesSettingsValue NOTIFY
                 remoteGlassesSettingsChanged)
  Q_PROPERTY(bool vitureStatEnabled READ vitureStatEnabled NOTIFY vitureStatEnabledChanged)

 public:
  using Done = std::function<void()>;

  OrvaleService(StorageService& storage, FileService& files, common::Ui& ui,
                native::NativeLibApi& native, OrvaleServiceOptions options = {},
                QObject* parent = nullptr);
  ~OrvaleService() override;

  bool isOrvaleConnected() const { return connected_; }
  bool isOrvaleConnecting() const { return connecting_; }
  bool isCalibrating() const { return calibrating_; }
  bool vitureStatEnabled() const { return viture_stat_enabled_; }
  const std::vector<ImmersiveAsset>& immersive_assets() const { return immersive_assets_; }
  QVariantList immersiveAssetsList() const;
  // Stored at once; the engine is given them at its next start.
  void set_immersive_assets(std::vector<ImmersiveAsset> assets);
  const std::optional<native::GlassesSettingsUpdate>& remote_glasses_settings() const {
    return remote_glasses_settings_;
  }
  QVariant remoteGlassesSettingsValue() const;
  // The engine's id while it runs; 0 without one.
  std::int64_t current_pid() const;

  // Creates the socket handle, then starts the link server without waiting for it and loads the
  // environment assets; `done` runs once the handle is there (or could not be made).
  void init(Done done = {});
  // The device service, for the windowed starts; set by the device service's init.
  void set_devices(NativeBridgeService* devices) { devices_ = devices; }
  // The virtual displays, for the starts that create them; set by their service's init.
  void set_virtual_displays(VirtualDisplayService* displays) { virtual_displays_ = displays; }

  // The windowed start from the device service's selection; reports its own errors.
  void startFreeSetupOrvale(
      AppFeature feature, std::optional<std::string> orvale_display_setup = std::nullopt,
      bool basic_mode = false,
      std::optional<std::pair<std::int32_t, std::int32_t>> fixed_row_column = std::nullopt,
      std::optional<std::vector<native::RenderingWindow>> monitors = std::nullopt,
      bool use_native_3dof = false, Done done = {});
  void startOrvaleCore(AppFeature feature, const native::ArDevice& device, bool basic_mode,
                       const native::CliArgs& args, Done done = {});
  // The advanced set-up from a saved layout: its displays are picked or created first.
  void startWithDisplayCount(const std::string& setup_name,
                             std::vector<native::RenderingWindow> windows, Done done = {});
  // The basic set-up: rows x columns displays of the size (2560 x 1080 for the ultrawide).
  void startFixedSetupOrvale(DisplayFixedSetupType type, std::uint32_t width, std::uint32_t height,
                             bool use_native_3dof, Done done = {});
  // `server_args`: the sub-command's arguments (getArgs of its configuration).
  void startArServer(AppFeature feature, const native::ArDevice& device, ArServerType server,
                     std::vector<std::string> server_args, Done done = {});

  // Resets the engine state when `reset_ui`, ends an engine left over from an earlier run (known
  // by the stored id, terminated only when /proc shows our engine program; then 100 ms pass),
  // then sends SIGTERM to the current engine without waiting for its end.
  // With `remove_virtual_displays`, all virtual displays are removed afterwards.
  void stopOrvaleProcessIfRunning(bool reset_ui = true, Done done = {},
                                  bool remove_virtual_displays = false);

  // Failures are logged ("SendServerMessageError: ") and swallowed: `done` always runs.
  void sendMessageToOrvale(const native::ServerMessage& message, Done done = {});
  Q_INVOKABLE void syncGlassesSettingsFromOrvale();

  // One engine message, as the link delivers it.
  void handle_client_message(const native::ClientMessage& message);

  // Display creation for the starts. A display added answers the window as listed, or none
  // when it was not (yet) listed; errors are texts.
  using DisplayAdded =
      std::function<void(std::expected<std::optional<native::RenderingWindow>, QString>)>;
  // None: the failure was reported already.
  using DisplaysMade = std::function<void(
      std::expected<std::optional<std::vector<native::RenderingWindow>>, QString>)>;
  // Up to four attempts; without `must_return_rendering_window` the first answered id ends it.
  void add_display_with_retry(const native::VirtualDisplayConfig& config,
                              bool must_return_rendering_window, DisplayAdded then);
  void create_required_displays(std::uint32_t width, std::uint32_t height, int count,
                                DisplaysMade then);
  void create_required_displays_from_rendering_windows(std::vector<native::RenderingWindow> wanted,
                                                       DisplaysMade then);
  std::vector<native::RenderingWindow> getAvailableVirtualDisplaysOfSameSize(
      std::uint32_t width, std::uint32_t height) const;

 signals:
  void isOrvaleConnectedChanged();
  void isOrvaleConnectingChanged();
  void isCalibratingChanged();
  void immersiveAssetsChanged();
  void remoteGlassesSettingsChanged();
  void vitureStatEnabledChanged();
  // Every fusion event the engine sends.
  void fusionEvents(const tarn::app::FusionEventItem& item);
  // The engine asks for the main window on the display under the pointer.
  void bringAppToCurrentDisplayRequested();

 private:
  using Failed = std::function<void(QString error)>;
  using CommandDone = std::function<void(std::expected<QStringList, QString>)>;
  struct ProcessRequest;

  // Reports a failed start ("OrvaleError: ") and ends the connecting state.
  Failed start_failed(Done done);
  void set_connected(bool value);
  void set_connecting(bool value);
  void set_calibrating(bool value);
  void set_remote_glasses_settings(std::optional<native::GlassesSettingsUpdate> value);
  void reset_engine_state();
  void refresh_immersive_assets();
  void after(std::chrono::milliseconds wait, std::function<void()> then);
  bool camera_access() const;
  void request_camera_permission(std::function<void(bool)> then);

  // The link (UI link server and the engine's messages).
  void start_ipc_server();
  void start_server_attempt(int attempt);
  void handle_orvale_message(const native::ClientMessage& message);
  void add_display_for_engine(const native::client_message::AddDisplay& add);

  // The displays (orvale_displays.cpp).
  void add_display_attempt(const native::VirtualDisplayConfig& config, bool must_return,
                           int attempt, DisplayAdded then);
  void enable_only(const std::vector<native::RenderingWindow>& chosen);
  struct DisplayFlow;
  // One display of a creation flow: named, added, the listing read again, then the flow's next
  // step after a pause; a failure ends the flow, shown.
  void add_flow_display(std::shared_ptr<DisplayFlow> flow, std::uint32_t width,
                        std::uint32_t height, bool must_return, DisplaysMade then);

  // The process (start, watch, stop, the GPU check).
  void start_orvale_process(ProcessRequest request, Done started, Failed failed);
  void get_orvale_command(const ProcessRequest& request, CommandDone done);
  void get_resolved_use_vulkan(std::function<void(bool)> done);
  void get_supported_gpu_backends(std::function<void(std::optional<SupportedGpuBackends>)> done);
  void handle_orvale_process(EngineRun* run);
  void on_engine_output(const QStringList& lines);
  void on_engine_error(const QStringList& lines);
  void on_engine_ended(EngineRun* run, std::int64_t pid, const EngineExit& exit);

  StorageService& storage_;
  FileService& files_;
  common::Ui& ui_;
  native::NativeLibApi& native_;
  OrvaleServiceOptions options_;
  NativeBridgeService* devices_ = nullptr;
  VirtualDisplayService* virtual_displays_ = nullptr;

  bool connected_ = false;
  bool connecting_ = false;
  bool calibrating_ = false;
  bool viture_stat_enabled_ = true;
  std::vector<ImmersiveAsset> immersive_assets_;
  std::optional<native::GlassesSettingsUpdate> remote_glasses_settings_;

  std::optional<native::SocketServiceImpl> socket_;
  native::Subscription client_messages_;
  // The engine started last; every run is parented here and deleted only once it has ended.
  QPointer<EngineRun> current_;
};

}  // namespace tarn::app
