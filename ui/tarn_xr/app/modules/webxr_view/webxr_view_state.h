#pragma once

// The WebXR screen: the browser, and what it is told about the glasses. While a page wants head
// tracking the engine runs headless in its UDP server mode towards 127.0.0.1:4299, whose
// datagrams become the browser's head poses; the engine link and the glasses' events turn into
// the connecting banner, the glasses-active dot and one error per run of the server.

#include <QObject>
#include <QQmlEngine>
#include <QQmlParserStatus>

#include <memory>
#include <optional>

#include "app/models/server_configs.h"
#include "app/modules/webxr_view/webxr_imu_udp_listener.h"
#include "app/services/play_mode_input.h"
#include "native_wire/messages.h"
#include "webxr_browser/browser_state.h"

namespace tarn::common {
class Ui;
}

namespace tarn::app {

class HotkeyService;
class NativeBridgeService;
class OrvaleService;
class StorageService;
class WebxrBrowserSetup;
struct FusionEventItem;

struct WebxrViewServices {
  OrvaleService* orvale = nullptr;
  HotkeyService* hotkeys = nullptr;
  NativeBridgeService* devices = nullptr;
  StorageService* storage = nullptr;
  common::Ui* ui = nullptr;
  // The browser's timers; Qt's unless a test gives its own.
  webxr::WebxrTimerSource* timers = nullptr;
};

class WebxrViewState : public QObject, public QQmlParserStatus {
  Q_OBJECT
  Q_INTERFACES(QQmlParserStatus)
  QML_ELEMENT
  Q_PROPERTY(webxr::WebxrBrowserState* browser READ browser NOTIFY attached)
  Q_PROPERTY(bool isOrvaleConnected READ isOrvaleConnected NOTIFY engineChanged)

 public:
  explicit WebxrViewState(QObject* parent = nullptr);
  ~WebxrViewState() override;

  // Host "127.0.0.1", port 4299: the listener's port and the engine's --host and --port.
  static const NetworkProtocolConfig& udp_config();

  void attach(WebxrViewServices services);
  void classBegin() override {}
  void componentComplete() override;

  webxr::WebxrBrowserState* browser();
  bool isOrvaleConnected() const;
  bool server_active() const { return server_active_; }

 signals:
  void attached();
  void engineChanged();
  // The banner, the dot or the status text may have changed.
  void connectionChanged();

 private:
  void start_glasses_server(webxr::HeadPoseCallback on_pose,
                            webxr::WebxrGlassesCallbacks::Started done);
  void stop_glasses_server(std::function<void()> done);
  void handle_pose(const webxr::WebxrHeadPose& pose);
  bool show_connecting_banner() const;
  bool show_active_dot() const;
  QString status_text() const;
  void notify_connection_changed();
  void watch_engine_link();
  void on_fusion_event(const FusionEventItem& item);
  void on_hot_key_action(native::HotKeyAction action);
  void report_glasses_connection_error(const QString& message);

  WebxrViewServices services_;
  std::unique_ptr<WebxrBrowserSetup> setup_;
  WebxrImuUdpListener listener_;
  // Play mode's buttons and wheel, taken from the desktop while the browser listens.
  PlayModeInput play_mode_input_;
  bool server_active_ = false;
  bool pose_received_ = false;
  bool error_reported_ = false;
  bool was_connected_ = false;
  bool ended_ = false;
  std::optional<QString> connected_glasses_;
  webxr::HeadPoseCallback head_pose_callback_;
};

}  // namespace tarn::app
