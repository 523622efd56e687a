#pragma once

// The MCU interface of an XREAL Air behind its mutex, and the keep-alive thread of the XBX
// models that shares it with the driver.

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <stop_token>
#include <thread>

#include "ar_drivers/hid.h"

namespace ar_drivers::xreal_air {

// The driver takes the mutex for each single write or read, the XBX start-up for its whole
// sequence, the keep-alive for one write and its drain.
struct McuLink {
  explicit McuLink(std::unique_ptr<HidDevice> device) : device(std::move(device)) {}
  std::mutex mutex;
  const std::unique_ptr<HidDevice> device;
};

// Reads and drops what the interface holds now, until a read gives nothing or fails; a device
// that never stops sending is left after a bounded number of reports.
void drain(HidDevice& device);

inline constexpr std::chrono::milliseconds kKeepAlivePeriod{100};

// The thread "xreal-keepalive": every period, the MCU time synchronisation with the current time
// and a drain of whatever came back. Destroying it stops and joins the thread at once.
class KeepAlive {
 public:
  explicit KeepAlive(std::shared_ptr<McuLink> link);
  KeepAlive(const KeepAlive&) = delete;
  KeepAlive& operator=(const KeepAlive&) = delete;

 private:
  void run(std::stop_token stop);

  const std::shared_ptr<McuLink> link_;
  std::mutex sleep_mutex_;
  std::condition_variable_any wake_;
  std::jthread thread_;  // last: stops before the members above go
};

}  // namespace ar_drivers::xreal_air
