#include "xreal_air/mcu_link.h"

#include <pthread.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <system_error>

#include "xreal_air/protocol.h"

namespace ar_drivers::xreal_air {
namespace {

constexpr int kMaxDrainedReports = 256;

}  // namespace

void drain(HidDevice& device) {
  for (int i = 0; i < kMaxDrainedReports; ++i) {
    std::array<std::uint8_t, kPacketSize> buffer{};
    const auto read = device.read_timeout(buffer, 0);
    if (!read || *read == 0) return;
  }
}

KeepAlive::KeepAlive(std::shared_ptr<McuLink> link) : link_(std::move(link)) {
  try {
    thread_ = std::jthread([this](std::stop_token stop) { run(std::move(stop)); });
    pthread_setname_np(thread_.native_handle(), "xreal-keepalive");
  } catch (const std::system_error&) {
    std::fputs("failed to spawn thread\n", stderr);
    std::abort();
  }
}

void KeepAlive::run(std::stop_token stop) {
  while (!stop.stop_requested()) {
    {
      std::lock_guard lock(link_->mutex);
      const auto payload = time_sync_payload(std::chrono::system_clock::now());
      // The packet always fits; a failed write is tried again next period.
      if (const auto packet = mcu_command(mcu_id::kTimeSync, payload)) {
        (void)link_->device->write(*packet);
      }
      drain(*link_->device);
    }
    std::unique_lock lock(sleep_mutex_);
    wake_.wait_for(lock, stop, kKeepAlivePeriod, [] { return false; });
  }
}

}  // namespace ar_drivers::xreal_air
