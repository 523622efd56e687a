/*
 * Implements the timer interface on QTimer. A source hands out a handle for each single or
 * repeating timer, and the caller keeps that handle as long as the timer should run, since
 * destroying it cancels the callback.
 */
#include "webxr_browser/timer_source.h"

#include <QTimer>

namespace webxr {
namespace {

class QtTimer : public WebxrTimer {
 public:
  QtTimer(std::chrono::milliseconds interval, bool repeats, std::function<void()> fire)
      : timer_(new QTimer) {
    timer_->setSingleShot(!repeats);
    // Repeating ticks ask for millisecond accuracy; a single shot accepts the coarse type's
    // tolerance of about five per cent.
    timer_->setTimerType(repeats ? Qt::PreciseTimer : Qt::CoarseTimer);
    QObject::connect(timer_, &QTimer::timeout, std::move(fire));
    timer_->start(interval);
  }
  // Later: the handle may go inside the timer's own signal.
  ~QtTimer() override {
    timer_->stop();
    timer_->disconnect();
    timer_->deleteLater();
  }

 private:
  // Has no parent, so the destructor above is what frees it.
  QTimer* timer_;
};

class QtTimerSource : public WebxrTimerSource {
 public:
  std::unique_ptr<WebxrTimer> once(std::chrono::milliseconds after,
                                   std::function<void()> fire) override {
    return std::make_unique<QtTimer>(after, false, std::move(fire));
  }
  std::unique_ptr<WebxrTimer> every(std::chrono::milliseconds period,
                                    std::function<void()> tick) override {
    return std::make_unique<QtTimer>(period, true, std::move(tick));
  }
};

}  // namespace

WebxrTimerSource& WebxrTimerSource::qt() {
  static QtTimerSource source;
  return source;
}

}  // namespace webxr
