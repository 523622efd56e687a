#include "native_bridge/qt_event_loop.h"

#include <QDeadlineTimer>
#include <QEventLoop>
#include <QMetaObject>
#include <QTimer>

namespace tarn::native {

void QtEventLoop::post(std::function<void()> job) {
  QMetaObject::invokeMethod(context_, std::move(job), Qt::QueuedConnection);
}

bool QtEventLoop::run_until(const std::function<bool()>& done, std::chrono::milliseconds timeout) {
  const QDeadlineTimer deadline(timeout);
  QEventLoop loop;
  QTimer wake;  // ends the wait below when nothing else arrives in time
  wake.setSingleShot(true);
  wake.start(timeout);
  while (!done()) {
    if (deadline.hasExpired()) return false;
    loop.processEvents(QEventLoop::WaitForMoreEvents);
  }
  return true;
}

}  // namespace tarn::native
