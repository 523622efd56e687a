// Play mode (the page's controller driven by the keyboard and the locked mouse) and the page's
// immersive presentation, with Escape leaving both.

#include <QGuiApplication>
#include <QKeyEvent>
#include <QLoggingCategory>
#include <QMouseEvent>
#include <QQuickWindow>

#include "webxr_browser/browser_state.h"

Q_DECLARE_LOGGING_CATEGORY(webxrBridge)

namespace webxr {

// One shared host, so the window state that enter records is the state exitPresentation finds.
WebxrImmersivePresentationHost& WebxrImmersivePresentationHost::instance() {
  static WebxrImmersivePresentationHost host;
  return host;
}

void WebxrImmersivePresentationHost::enter(QWindow* window) {
  if (!window) return;
  // Only the first enter records whether the window was already full screen; a repeated one would
  // see the full-screen state made here. The test is for an unset optional, not for false.
  if (!was_full_screen_) was_full_screen_ = window->visibility() == QWindow::FullScreen;
  window->showFullScreen();
}

void WebxrImmersivePresentationHost::exitPresentation(QWindow* window) {
  const auto was_full_screen = std::exchange(was_full_screen_, std::nullopt);
  // An empty optional does not equal false, so the window returns to normal only if an enter
  // recorded that it was not full screen. A second exit, or one with no enter before it, leaves
  // the window alone.
  if (was_full_screen == false && window) window->showNormal();
}

// Sends each message from the callback of the one before it, so the order given is kept. done runs
// after the last callback, or at once for an empty list; if the state goes away midway, the chain
// ends without calling it.
void WebxrBrowserState::send_all(std::vector<std::string> messages, std::function<void()> done) {
  if (messages.empty()) {
    if (done) done();
    return;
  }
  std::string first = std::move(messages.front());
  messages.erase(messages.begin());
  // The callback keeps its own copy of alive_, because this may be gone when it runs; members may
  // be touched only while the flag is true.
  sendToBridge(std::move(first), [this, alive = alive_, rest = std::move(messages),
                                  done = std::move(done)]() mutable {
    if (*alive) send_all(std::move(rest), std::move(done));
  });
}

// Both directions are chains of bridge callbacks. Locking gives the page its bindings before play
// mode starts, and the input session begins only after the page has been sent playmode. Unlocking
// stops the input first and clears the locked flag last, so play_mode_locked_ stays true while the
// messages are on their way. done is skipped if the state is destroyed meanwhile.
void WebxrBrowserState::setPlayModeLocked(bool locked, std::function<void()> done) {
  auto finish = [done = std::move(done)] {
    if (done) done();
  };
  if (locked) {
    send_all({page_message::inputreset(), page_message::keybindings(bindings_),
              page_message::pointerlock(true)},
             [this, alive = alive_, finish] {
               if (!*alive) return;
               applyWebViewPointerSettings(true);
               send_all({page_message::playmode(true)}, [this, alive, finish] {
                 if (!*alive) return;
                 start_pointer_lock_session();
                 send_all({page_message::playmode(true), page_message::playmodequery()},
                          [this, alive, finish] {
                            if (!*alive) return;
                            retry_play_mode_lock_if_needed();
                            finish();
                          });
               });
             });
    return;
  }
  stop_pointer_lock_session();
  send_all({page_message::inputreset(), page_message::playmode(false)},
           [this, alive = alive_, finish] {
             if (!*alive) return;
             applyWebViewPointerSettings(false);
             send_all({page_message::pointerlock(false)}, [this, alive, finish] {
               if (!*alive) return;
               set_play_mode_flags(false, immersive_active_);
               finish();
             });
           });
}

void WebxrBrowserState::set_play_mode_flags(bool locked, bool immersive) {
  if (disposed_) return;
  play_mode_locked_ = locked;
  immersive_active_ = immersive;
  emit playModeChanged();
}

void WebxrBrowserState::retry_play_mode_lock_if_needed() {
  // The checks wait until the timer fires, since by then the page may have confirmed the lock, the
  // user may have left play mode or the active tab may have changed.
  lock_retry_timer_ = timers_->once(kLockRetry, [this] {
    const auto* active = tabs_.activeTab();
    if (disposed_ || !play_mode_locked_ || !active || active->playModeLocked || lock_retried_)
      return;
    // Set before the new attempt, which arms this timer again; without it a page that never
    // confirms would be asked over and over. play_mode_requested clears it for a new request.
    lock_retried_ = true;
    setPlayModeLocked(true);
  });
}

// Can be called while a session runs, as the retry does: the existing session and subscription are
// kept and only the flags are set again.
void WebxrBrowserState::start_pointer_lock_session() {
  if (!pointer_lock_session_) {
    if (controller_.enabled && controller_.subscribe && !cancel_controller_input_) {
      cancel_controller_input_ =
          controller_.subscribe([this, alive = alive_](const WebxrControllerInputEvent& event) {
            if (*alive) on_controller_event(event);
          });
    }
    if (pointer_lock_) {
      const auto* active = tabs_.activeTab();
      QQuickItem* view = active ? views_[active->id].data() : nullptr;
      // The centre is in global coordinates: a view of 800 by 600 gives its local point 400, 300,
      // mapped to the screen. Without a view the point is 0, 0.
      const QPoint centre =
          view ? view->mapToGlobal(QPointF(view->width() / 2, view->height() / 2)).toPoint()
               : QPoint();
      pointer_lock_session_ = pointer_lock_(centre, [this, alive = alive_](double dx, double dy) {
        if (*alive) send_pointer_move(dx, dy);
      });
    }
  }
  set_play_mode_flags(true, immersive_active_);
}

void WebxrBrowserState::stop_pointer_lock_session() {
  pointer_lock_session_.reset();
  // The member is emptied before the cancel function runs, so a second stop finds nothing to
  // cancel and a later start can subscribe again.
  if (auto cancel = std::exchange(cancel_controller_input_, nullptr)) cancel();
}

void WebxrBrowserState::on_controller_event(const WebxrControllerInputEvent& event) {
  if (const auto* button = std::get_if<WebxrControllerButtonEvent>(&event)) {
    sendToBridge(page_message::controllerButton(button->button, button->pressed));
  } else {
    sendToBridge(page_message::controllerWheel(std::get<WebxrControllerWheelEvent>(event).deltaY));
  }
}

void WebxrBrowserState::send_pointer_move(double dx, double dy) {
  // The movements that come while one is on its way are added up.
  pending_dx_ += dx;
  // With one message in flight, movements of 2 and 4 leave 6 pending, and the callback sends them
  // as a single move.
  pending_dy_ += dy;
  if (move_in_flight_) return;
  move_in_flight_ = true;
  sendToBridge(
      page_message::pointerMove(std::exchange(pending_dx_, 0), std::exchange(pending_dy_, 0)),
      [this, alive = alive_] {
        if (!*alive) return;
        move_in_flight_ = false;
        // The zeros add no movement; the call only sends what gathered during the flight.
        if (pending_dx_ != 0 || pending_dy_ != 0) send_pointer_move(0, 0);
      });
}

// True from the tab's last recorded press or key up to and including kActivationWindow.
// filter_input records those times, and the steady clock keeps changes of the system time out of
// it.
bool WebxrBrowserState::user_activated(const QString& tabId) const {
  const auto found = activations_.find(tabId);
  return found != activations_.end() &&
         std::chrono::steady_clock::now() - found->second <= kActivationWindow;
}

QWindow* WebxrBrowserState::window() const {
  for (const auto& [id, view] : views_) {
    if (view && view->window()) return view->window();
  }
  return nullptr;
}

// A page may always give up the lock, but can take it only as the active tab and shortly after a
// user's press or key.
void WebxrBrowserState::play_mode_requested(const QString& tabId, bool lock) {
  if (tabId != tabs_.activeTabId() || disposed_) return;
  if (!lock) {
    if (play_mode_locked_) setPlayModeLocked(false);
    return;
  }
  if (!user_activated(tabId)) {
    qCDebug(webxrBridge, "play mode asked for without a press or key on the page: refused");
    return;
  }
  lock_retried_ = false;
  setPlayModeLocked(true);
}

void WebxrBrowserState::xr_session_changed(const QString& tabId, bool active) {
  if (tabId != tabs_.activeTabId() || disposed_) return;
  if (active) {
    if (!user_activated(tabId)) {
      qCDebug(webxrBridge, "immersive session without a press or key on the page: not presented");
      return;
    }
    if (!device_orientation_active_) {
      // Remembers that the session, not the user, turned the orientation on, so the end of the
      // session does not switch off one that was already running.
      orientation_from_session_ = true;
      toggleDeviceOrientation();
    }
    presentation_host_->enter(window());
    set_play_mode_flags(play_mode_locked_, true);
    return;
  }
  // The end: the gyro the session turned on goes off (the server idles towards its end).
  if (std::exchange(orientation_from_session_, false) && device_orientation_active_)
    toggleDeviceOrientation();
  // A session that was refused, or already left with Escape, has no presentation to undo; the
  // orientation above is still handled.
  if (!immersive_active_) return;
  presentation_host_->exitPresentation(window());
  set_play_mode_flags(play_mode_locked_, false);
}

// leave is handed over as the done callback when play mode is on, so the page is told to exit
// immersive mode only after the unlock messages have gone through. With no lock and no pointer
// session it runs directly.
void WebxrBrowserState::exit_immersive_from_escape() {
  auto leave = [this, alive = alive_] {
    if (!*alive) return;
    sendToBridge(page_message::exitImmersive());
    presentation_host_->exitPresentation(window());
    set_play_mode_flags(play_mode_locked_, false);
  };
  if (play_mode_locked_ || pointer_lock_session_) {
    setPlayModeLocked(false, leave);
  } else {
    leave();
  }
}

void WebxrBrowserState::focus_window_changed(QWindow* focused) {
  // focused is null when no window of the application has the focus, which also ends play mode.
  if (play_mode_locked_ && focused != window()) setPlayModeLocked(false);
}

bool WebxrBrowserState::filter_input(QObject* watched, QEvent* event) {
  // Only the browser's window's own events, known by address alone: they come before the
  // items', and the web engine's own objects (built without type information) are never touched.
  const auto type = event->type();
  if (disposed_ || (type != QEvent::KeyPress && type != QEvent::MouseButtonPress)) return false;
  QWindow* window = this->window();
  if (!window || watched != window) return false;
  // Escape is taken before the active-window check and swallowed, so it neither reaches the page
  // nor counts as an activation.
  if (type == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape &&
      (pointer_lock_session_ || play_mode_locked_ || immersive_active_)) {
    exit_immersive_from_escape();
    return true;
  }
  if (!window->isActive()) return false;
  for (const auto& [id, view] : views_) {
    if (!view || view->window() != window || !view->isVisible()) continue;
    bool on_view = false;
    if (type == QEvent::MouseButtonPress) {
      const QPointF at = static_cast<QMouseEvent*>(event)->scenePosition();
      on_view = view->contains(view->mapFromScene(at));
    } else {
      QQuickItem* focus = view->window()->activeFocusItem();
      // isAncestorOf is false for the item itself, hence the separate comparison with the view.
      on_view = focus == view || view->isAncestorOf(focus);
    }
    if (on_view) activations_[id] = std::chrono::steady_clock::now();
  }
  return false;
}

void WebxrBrowserState::registerView(const QString& tabId, QQuickItem* view) {
  views_[tabId] = view;
}

}  // namespace webxr
