#pragma once

// The UI's own event loop as the bridge's loop: jobs run on the thread of a context object.

#include <QObject>

#include "native_bridge/event_loop.h"

namespace tarn::native {

class QtEventLoop final : public EventLoop {
 public:
  // Jobs run on the thread of `context`'s; none run once it is gone.
  explicit QtEventLoop(QObject* context) : context_(context) {}
  void post(std::function<void()> job) override;
  bool run_until(const std::function<bool()>& done, std::chrono::milliseconds timeout) override;

 private:
  QObject* context_;
};

}  // namespace tarn::native
