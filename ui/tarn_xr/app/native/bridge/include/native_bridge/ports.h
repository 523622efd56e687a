#pragma once

// Numbered ports the library posts whole messages to, from any of its threads. A message is
// copied and handed to the port's loop, where the port's receiver runs with it; a port that is
// closed takes no more messages (they are lost).

#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

#include "native_bridge/event_loop.h"

namespace tarn::native {

class PortHub {
 public:
  using Receiver = std::function<void(std::vector<std::uint8_t> message)>;

  // One per process: the library keeps a single posting hook.
  static PortHub& instance();

  // A new port whose messages run `receiver` on `loop`, until it is closed.
  std::int64_t open(EventLoop& loop, Receiver receiver);
  // On the port's loop; messages on their way are dropped.
  void close(std::int64_t port);
  std::size_t open_ports() const;

  // The posting hook the library is given.
  static bool post(std::int64_t port, const std::uint8_t* bytes, std::int32_t length);

 private:
  struct Port {
    EventLoop* loop;
    Receiver receiver;
    std::atomic<bool> open = true;
  };

  mutable std::mutex mutex_;
  std::map<std::int64_t, std::shared_ptr<Port>> ports_;
  std::int64_t next_ = 1;
};

}  // namespace tarn::native
