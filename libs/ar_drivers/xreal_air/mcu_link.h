#pragma once

// The MCU interface of an XREAL Air behind its mutex, and the keep-alive thread of the XBX
// models that shares it with the driver.

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <span>
#include <stop_token>
#include <thread>
#include <vector>

#include "ar_drivers/hid.h"

namespace ar_drivers::xreal_air {

// The driver takes the mutex for each single write or read, the XBX start-up for its whole
// sequence, the keep-alive for one write and its drain.
class McuLink {
 public:
  explicit McuLink(std::unique_ptr<HidDevice> device) : device_(std::move(device)) {}

  std::mutex mutex;

  // The calls below expect the mutex held.
  HidResult<std::size_t> write(std::span<const std::uint8_t> report) {
    return device_->write(report);
  }
  // A reply kept by a drain first, else a read of the interface.
  HidResult<std::size_t> read(std::span<std::uint8_t> buffer, std::int32_t timeout_ms);
  // Reads what the interface holds now, until a read gives nothing or fails (or a bounded number
  // of reports from glasses that never stop). With `keep_replies`, replies to commands other than
  // the time synchronisation are kept for the driver's reads, so a keep-alive that drains while a
  // command waits takes nothing from it; everything else is dropped.
  void drain(bool keep_replies);

 private:
  const std::unique_ptr<HidDevice> device_;
  std::deque<std::vector<std::uint8_t>> kept_replies_;
};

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
