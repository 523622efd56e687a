// The browser's head tracking: the gyro toggle, the glasses server's start through the host, the
// connection check, the idle shutdown, the poses and the forwarding step towards the page.

#include "tarnxr_locale/localisation.h"
#include "webxr_browser/browser_state.h"

namespace webxr {

bool WebxrBrowserState::showConnectingBanner() const {
  return glasses_.showConnectingBanner && glasses_.showConnectingBanner();
}

bool WebxrBrowserState::showActiveDot() const {
  return glasses_.showActiveDot && glasses_.showActiveDot();
}

QString WebxrBrowserState::glassesStatusText() const {
  return glasses_.statusText ? glasses_.statusText() : QString();
}

// Silent once end has begun, so no listener is called during teardown.
void WebxrBrowserState::glasses_refresh() {
  if (!disposed_) emit glassesChanged();
}

void WebxrBrowserState::glassesConnectionChanged() {
  if (glasses_tracking_active_) glasses_refresh();
}

// Switching off clears the flag before the page is told, so no further pose is sent; forwarding
// and the server are dealt with once the message has arrived. Switching on first needs running
// tracking.
void WebxrBrowserState::toggleDeviceOrientation() {
  if (disposed_) return;
  if (device_orientation_active_) {
    device_orientation_active_ = false;
    glasses_refresh();
    sendToBridge(page_message::orientation(false), [this, alive = alive_] {
      if (!*alive) return;
      stop_bridge_forwarding_if_idle();
      schedule_glasses_idle_shutdown();
    });
    return;
  }
  request_glasses_tracking([this, alive = alive_] {
    // The request also calls back after a failed start, so tracking is checked here before the
    // toggle is shown as on.
    if (!*alive || disposed_ || !glasses_tracking_active_) return;
    device_orientation_active_ = true;
    glasses_refresh();
    idle_shutdown_timer_.reset();
    sendToBridge(page_message::orientation(true), [this, alive] {
      if (*alive) ensure_bridge_forwarding();
    });
  });
}

// done runs at once if tracking is already on or there is no way to start it; in the latter case
// glasses_tracking_active_ stays false, which callers must check.
void WebxrBrowserState::request_glasses_tracking(std::function<void()> done) {
  idle_shutdown_timer_.reset();
  // A pending idle shutdown is undone; the running server is kept.
  if (glasses_tracking_active_ || !glasses_.startTracking) {
    done();
    return;
  }
  glasses_error_reported_ = false;
  // Set before the start is answered, so a second request in the meantime does not start the
  // server twice.
  glasses_tracking_active_ = true;
  glasses_refresh();
  glasses_.startTracking(
      [this, alive = alive_](const WebxrHeadPose& pose) {
        if (*alive) on_head_pose(pose);
      },
      [this, alive = alive_, done = std::move(done)](std::expected<void, QString> started) {
        if (!*alive) return;
        if (started) {
          start_glasses_connection_timeout();
        } else {
          glasses_tracking_active_ = false;
          glasses_refresh();
          // false because the start failed and the flag is already cleared, leaving nothing to
          // stop.
          report_glasses_connection_error(
              tarn::locale::text("webxrErrorGlassesTrackingStart", {started.error()}), false);
        }
        done();
      });
}

// A successful start does not prove that data flows, so after kConnectionCheck the active dot
// decides. Storing the handle is what keeps the timer running.
void WebxrBrowserState::start_glasses_connection_timeout() {
  connection_timeout_timer_ = timers_->once(kConnectionCheck, [this] {
    if (disposed_ || !glasses_tracking_active_) return;
    if (!showActiveDot())
      report_glasses_connection_error(tarn::locale::text("webxrErrorGlassesImuConnect"));
  });
}

// The first pose proves the connection and cancels the pending check. Poses reach the page only
// while orientation is on.
void WebxrBrowserState::on_head_pose(const WebxrHeadPose& pose) {
  if (glasses_tracking_active_ && connection_timeout_timer_) {
    connection_timeout_timer_.reset();
    glasses_refresh();
  }
  if (device_orientation_active_) send_pose(pose);
}

// At most one pose is under way and one waiting, the newest. If pose 1 is in flight while 2, 3 and
// 4 arrive, the page gets 1 and then 4.
void WebxrBrowserState::send_pose(const WebxrHeadPose& pose) {
  if (pose_in_flight_) {
    waiting_pose_ = pose;
    return;
  }
  pose_in_flight_ = true;
  sendToBridge(page_message::pose(pose), [this, alive = alive_] {
    if (!*alive) return;
    pose_in_flight_ = false;
    // The slot is emptied before sending, so the same pose is not sent again.
    if (auto next = std::exchange(waiting_pose_, std::nullopt)) send_pose(*next);
  });
}

void WebxrBrowserState::ensure_bridge_forwarding() {
  if (!device_orientation_active_ || bridge_forwarding_timer_) return;
  bridge_forwarding_timer_ = timers_->every(kForwardingPeriod, [this] { forward_step(); });
}

// A tick is skipped while the last forward message is undelivered, so slow pages do not fill the
// queue.
void WebxrBrowserState::forward_step() {
  if (forward_in_flight_) return;
  forward_in_flight_ = true;
  sendToBridge(page_message::forward(), [this, alive = alive_] {
    if (*alive) forward_in_flight_ = false;
  });
}

void WebxrBrowserState::stop_bridge_forwarding_if_idle() {
  if (!device_orientation_active_) bridge_forwarding_timer_.reset();
}

// Assigning a new timer drops the old handle, so the countdown starts afresh. The state is checked
// again when it fires, as orientation may have been turned on.
void WebxrBrowserState::schedule_glasses_idle_shutdown() {
  if (!glasses_tracking_active_) return;
  idle_shutdown_timer_ = timers_->once(kIdleShutdown, [this] {
    if (!device_orientation_active_ && !disposed_) stop_glasses_tracking();
  });
}

void WebxrBrowserState::stop_glasses_tracking(std::function<void()> done) {
  idle_shutdown_timer_.reset();
  connection_timeout_timer_.reset();
  if (!glasses_tracking_active_) {
    if (done) done();
    return;
  }
  glasses_tracking_active_ = false;
  glasses_refresh();
  if (glasses_.stopTracking) {
    glasses_.stopTracking(done ? std::move(done) : [] {});
  } else if (done) {
    done();
  }
}

// Only the first error of a start is shown; the next start through request_glasses_tracking clears
// the mark.
void WebxrBrowserState::report_glasses_connection_error(const QString& message, bool stop_server) {
  if (glasses_error_reported_ || disposed_) return;
  glasses_error_reported_ = true;
  connection_timeout_timer_.reset();
  if (present_error_) present_error_(message);
  if (stop_server) stop_glasses_tracking();
}

// May be called more than once; the destructor calls it too. disposed_ is set first, which
// silences refreshes and errors from the steps below.
void WebxrBrowserState::end() {
  if (disposed_) return;
  disposed_ = true;
  idle_shutdown_timer_.reset();
  connection_timeout_timer_.reset();
  // Remembered and cleared in one step, so the server is stopped last and only if it was in use.
  const bool tracking = std::exchange(glasses_tracking_active_, false);
  device_orientation_active_ = false;
  glasses_error_reported_ = false;
  bridge_forwarding_timer_.reset();
  lock_retry_timer_.reset();
  play_mode_locked_ = false;
  stop_pointer_lock_session();
  if (tracking && glasses_.stopTracking) glasses_.stopTracking([] {});
}

}  // namespace webxr
