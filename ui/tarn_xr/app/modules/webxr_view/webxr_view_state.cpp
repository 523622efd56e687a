/*
 * Connects the WebXR browser to the glasses: the browser asks for tracking, a UDP listener is
 * bound, the engine is started, and its datagrams come back as head poses. `server_active_` marks
 * a run between start and stop, while `pose_received_`, `was_connected_` and `error_reported_`
 * describe that run and are cleared when the next begins. Engine signals and fusion events feed
 * the banner, the dot and the error reports. An error ends the run, and `ended_` silences
 * notifications during destruction.
 */
#include "app/modules/webxr_view/webxr_view_state.h"

#include <QPointer>
#include <QTimer>

#include <variant>

#include "app/modules/webxr/webxr_browser_setup.h"
#include "app/modules/webxr_view/x11_pointer_lock.h"
#include "app/services/camera_permission.h"
#include "app/services/endpoints.h"
#include "app/services/hotkey_service.h"
#include "app/services/native_bridge_service.h"
#include "app/services/orvale_service.h"
#include "app/services/storage_service.h"
#include "tarn_common/log.h"
#include "tarn_common/qml_services.h"
#include "tarn_common/ui.h"
#include "tarnxr_locale/localisation.h"

namespace tarn::app {

namespace fe = native::fusion_event;

WebxrViewState::WebxrViewState(QObject* parent) : QObject(parent) {}

const NetworkProtocolConfig& WebxrViewState::udp_config() {
  // The listener takes its port and the engine its arguments from this one object, so both ends
  // agree.
  static const NetworkProtocolConfig config{"127.0.0.1", 4299};
  return config;
}

void WebxrViewState::componentComplete() {
  QQmlEngine* engine = qmlEngine(this);
  if (!engine) return;
  WebxrViewServices services{
      common::service_for<OrvaleService>(engine), common::service_for<HotkeyService>(engine),
      common::service_for<NativeBridgeService>(engine), common::service_for<StorageService>(engine),
      common::service_for<common::Ui>(engine)};
  // The hot key service may be missing: the page then works without the recenter key.
  if (services.orvale && services.devices && services.storage && services.ui) attach(services);
}

void WebxrViewState::attach(WebxrViewServices services) {
  services_ = services;
  setup_ = std::make_unique<WebxrBrowserSetup>(
      *services_.storage, Endpoints::load(),
      [](std::function<void(bool)> then) { then(camera_access_granted()); });
  auto& browser = setup_->state();
  if (services_.timers) browser.setTimerSource(*services_.timers);
  browser.setGlassesCallbacks({
      .startTracking =
          [this](webxr::HeadPoseCallback on_pose, webxr::WebxrGlassesCallbacks::Started done) {
            start_glasses_server(std::move(on_pose), std::move(done));
          },
      .stopTracking = [this](std::function<void()> done) { stop_glasses_server(std::move(done)); },
      .showConnectingBanner = [this] { return show_connecting_banner(); },
      .showActiveDot = [this] { return show_active_dot(); },
      .statusText = [this] { return status_text(); },
  });
  browser.setControllerCallbacks(
      {.enabled = true,
       .subscribe = [this](std::function<void(const webxr::WebxrControllerInputEvent&)> events) {
         auto* input = &play_mode_input_;
         auto buttons =
             connect(input, &PlayModeInput::buttonEvent, this, [events](int button, bool pressed) {
               events(webxr::WebxrControllerButtonEvent{button, pressed});
             });
         auto wheel = connect(input, &PlayModeInput::wheelEvent, this, [events](double delta) {
           events(webxr::WebxrControllerWheelEvent{delta});
         });
         input->listen();
         // The returned function ends this subscription: it cuts just these two connections before
         // it cancels the input.
         return std::function<void()>([input, buttons, wheel] {
           QObject::disconnect(buttons);
           QObject::disconnect(wheel);
           input->cancel();
         });
       }});
  browser.setPointerLock(start_x11_pointer_lock);
  QPointer<common::Ui> ui(services_.ui);
  browser.setErrorPresenter([ui](const QString& message) {
    // After the frame under way.
    QTimer::singleShot(0, ui, [ui, message] {
      if (ui) ui->presentError(message);
    });
  });
  connect(this, &WebxrViewState::connectionChanged, &browser,
          &webxr::WebxrBrowserState::glassesConnectionChanged);

  connect(services_.orvale, &OrvaleService::fusionEvents, this, &WebxrViewState::on_fusion_event);
  if (services_.hotkeys) {
    connect(services_.hotkeys, &HotkeyService::hotKeyActionStream, this,
            &WebxrViewState::on_hot_key_action);
  }
  // Qt calls slots in the order they were connected, so `watch_engine_link` has updated the state
  // before `engineChanged` goes out.
  for (auto changed :
       {&OrvaleService::isOrvaleConnectedChanged, &OrvaleService::isOrvaleConnectingChanged}) {
    connect(services_.orvale, changed, this, &WebxrViewState::watch_engine_link);
    connect(services_.orvale, changed, this, &WebxrViewState::engineChanged);
  }
  // An engine that was connected before this page sends no signal for it, so its present state is
  // read once here.
  watch_engine_link();
  emit attached();
}

WebxrViewState::~WebxrViewState() {
  // Without an engine service `attach` never ran, so there is no browser and no connection to
  // undo.
  if (!services_.orvale) return;
  // Set first, so that whatever the teardown still triggers neither emits `connectionChanged` nor
  // reports an error. The engine's signals are cut before it is stopped for the same reason.
  ended_ = true;
  disconnect(services_.orvale, nullptr, this, nullptr);
  if (services_.hotkeys) disconnect(services_.hotkeys, nullptr, this, nullptr);
  setup_->state().end();
  head_pose_callback_ = {};
  listener_.stop();
  // Also an engine another screen started, and when the glasses server never ran.
  services_.orvale->stopOrvaleProcessIfRunning();
}

webxr::WebxrBrowserState* WebxrViewState::browser() {
  return setup_ ? &setup_->state() : nullptr;
}

bool WebxrViewState::isOrvaleConnected() const {
  return services_.orvale && services_.orvale->isOrvaleConnected();
}

void WebxrViewState::start_glasses_server(webxr::HeadPoseCallback on_pose,
                                          webxr::WebxrGlassesCallbacks::Started done) {
  // A run already under way only gets the new receiver of poses; listener and engine are left
  // alone.
  if (server_active_) {
    head_pose_callback_ = std::move(on_pose);
    done({});
    return;
  }
  // Every run may report one error of its own, and a connection seen in an earlier run must not
  // count as lost in this one.
  error_reported_ = false;
  was_connected_ = false;
  connected_glasses_.reset();
  head_pose_callback_ = std::move(on_pose);
  // Set before the notification, because the banner and the dot are worked out from it when the
  // browser reads them.
  server_active_ = true;
  pose_received_ = false;
  notify_connection_changed();

  auto listening = listener_.start([this](const webxr::WebxrHeadPose& pose) { handle_pose(pose); },
                                   static_cast<std::uint16_t>(udp_config().port));
  if (!listening) {
    // Without a listener nothing runs: the next request starts again.
    server_active_ = false;
    head_pose_callback_ = {};
    notify_connection_changed();
    done(std::unexpected(listening.error()));
    return;
  }
  const auto& device = services_.devices->selected_device();
  if (device) {
    services_.orvale->startArServer(AppFeature::webXRBrowser, *device, ArServerType::udp,
                                    udp_config().get_args());
  } else {
    log::error(QStringLiteral("WebXR: no glasses chosen for the glasses server"));
  }
  // Success means that the port is bound, not that poses arrive. The connecting banner covers the
  // wait until the engine is connected or the first pose comes.
  done({});
}

void WebxrViewState::handle_pose(const webxr::WebxrHeadPose& pose) {
  // Only the first pose of a run can change the banner or the dot, so later ones notify nobody.
  if (!pose_received_) {
    pose_received_ = true;
    notify_connection_changed();
  }
  if (head_pose_callback_) head_pose_callback_(pose);
}

void WebxrViewState::stop_glasses_server(std::function<void()> done) {
  // Cleared before anything else, so no further pose reaches a browser that asked to stop.
  head_pose_callback_ = {};
  // With no run under way the engine is not touched, but the caller still gets its `done`.
  if (!server_active_) {
    listener_.stop();
    done();
    return;
  }
  // The run is marked as over before the engine stops. The disconnection that follows then finds
  // `server_active_` false in `watch_engine_link` and is not reported as a loss.
  server_active_ = false;
  pose_received_ = false;
  notify_connection_changed();
  listener_.stop();
  services_.orvale->stopOrvaleProcessIfRunning(true, std::move(done));
}

bool WebxrViewState::show_connecting_banner() const {
  const auto& orvale = *services_.orvale;
  // During a run this is the exact opposite of `show_active_dot`, so one of the two is shown. An
  // engine that is connecting shows the banner even if poses arrive; one that is neither
  // connecting nor connected shows the dot as soon as a pose has come.
  return server_active_ &&
         (orvale.isOrvaleConnecting() || (!orvale.isOrvaleConnected() && !pose_received_));
}

bool WebxrViewState::show_active_dot() const {
  const auto& orvale = *services_.orvale;
  return server_active_ && !orvale.isOrvaleConnecting() &&
         (orvale.isOrvaleConnected() || pose_received_);
}

QString WebxrViewState::status_text() const {
  return locale::text(services_.orvale->isOrvaleConnecting() ? "webxrStartingServer"
                                                             : "webxrWaitingGlasses");
}

void WebxrViewState::notify_connection_changed() {
  if (!ended_) emit connectionChanged();
}

void WebxrViewState::watch_engine_link() {
  if (services_.orvale->isOrvaleConnected()) {
    was_connected_ = true;
  } else if (was_connected_ && server_active_ && !ended_) {
    was_connected_ = false;
    report_glasses_connection_error(locale::text("webxrServerDisconnected"));
  }
  if (server_active_) notify_connection_changed();
}

void WebxrViewState::on_fusion_event(const FusionEventItem& item) {
  std::visit(
      [this](const auto& event) {
        using E = std::decay_t<decltype(event)>;
        if constexpr (std::is_same_v<E, fe::GlassConnected>) {
          connected_glasses_ = QString::fromStdString(event.name);
        } else if constexpr (std::is_same_v<E, fe::GlassDisconnected>) {
          // Glasses count as lost only after a connection seen in this run. The name is cleared
          // below, so a repeated event reports nothing.
          if (connected_glasses_ && server_active_)
            report_glasses_connection_error(locale::text("webxrGlassesDisconnected"));
          connected_glasses_.reset();
        } else if constexpr (std::is_same_v<E, fe::Error>) {
          if (server_active_) {
            report_glasses_connection_error(
                locale::text("webxrGlassesError", {QString::fromStdString(event.message)}));
          }
        }
      },
      static_cast<const native::FusionEvent::variant&>(item.event));
  notify_connection_changed();
}

void WebxrViewState::report_glasses_connection_error(const QString& message) {
  // The first error of a run wins. Losing the glasses may be followed by the engine's own failure,
  // and the user should see one message; the next start clears the flag.
  if (error_reported_ || ended_) return;
  error_reported_ = true;
  QPointer<common::Ui> ui(services_.ui);
  // The message is shown from the event loop and the lambda holds only the `Ui`, so it still
  // appears if this state is destroyed in between.
  QTimer::singleShot(0, ui, [ui, message] {
    if (ui) ui->presentError(message);
  });
  stop_glasses_server([] {});
}

void WebxrViewState::on_hot_key_action(native::HotKeyAction action) {
  // Does not depend on `server_active_`: the command is also sent when this page has not started
  // the engine.
  if (action != native::HotKeyAction::recenter) return;
  log::debug(QStringLiteral("Recenter requested"));
  services_.orvale->sendMessageToOrvale(
      native::server_message::GlassesCommand{native::fusion_command::Recenter{}});
}

}  // namespace tarn::app
