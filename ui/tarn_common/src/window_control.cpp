/*
 * Filters the close events of one window and drives its visibility. The filter is installed at
 * construction; destroy removes it, destroys the window and then calls quit, even if the window
 * has already gone. The window is held weakly, so the show and hide methods do nothing once it is
 * deleted.
 */
#include "tarn_common/window_control.h"

#include <QCloseEvent>

namespace tarn::common {

WindowControl::WindowControl(QQuickWindow& window, std::function<void()> quit, QObject* parent)
    : QObject(parent), window_(&window), quit_(std::move(quit)) {
  window.installEventFilter(this);
}

bool WindowControl::eventFilter(QObject* watched, QEvent* event) {
  if (watched == window_ && event->type() == QEvent::Close && prevent_close_) {
    event->ignore();
    emit closeRequested();
    // Returning true stops the event before the window handles it.
    return true;
  }
  return QObject::eventFilter(watched, event);
}

void WindowControl::show_ready(const QString& title) {
  if (!window_) return;
  window_->setWindowStates(Qt::WindowNoState);
  window_->setTitle(title);
  window_->show();
  window_->raise();
  window_->requestActivate();
}

void WindowControl::hide() {
  if (window_) window_->hide();
}

void WindowControl::bring_to_front() {
  if (!window_) return;
  Qt::WindowStates states = window_->windowStates();
  // Minimised plus maximised becomes maximised alone, so showMaximized follows.
  if (states & Qt::WindowMinimized) states &= ~Qt::WindowMinimized;
  window_->setWindowStates(states);
  if (states & Qt::WindowMaximized) {
    window_->showMaximized();
  } else {
    window_->showNormal();
  }
  window_->raise();
  window_->requestActivate();
}

void WindowControl::destroy() {
  if (window_) {
    window_->removeEventFilter(this);
    window_->destroy();
  }
  if (quit_) quit_();
}

}  // namespace tarn::common
