/*
 * Lets a periodic time-sync thread and the driver share one MCU interface without losing command
 * replies. The thread writes its packet and drains the interface under the link's mutex; the drain
 * queues replies to other commands, and read serves that queue before it touches the device.
 */
#include "xreal_air/mcu_link.h"

#include <pthread.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <exception>
#include <system_error>

#include "xreal_air/protocol.h"

namespace ar_drivers::xreal_air {
namespace {

constexpr int kMaxDrainedReports = 256;
constexpr std::size_t kMaxKeptReplies = 64;

}  // namespace

HidResult<std::size_t> McuLink::read(std::span<std::uint8_t> buffer, std::int32_t timeout_ms) {
  if (kept_replies_.empty()) return device_->read_timeout(buffer, timeout_ms);
  const std::vector<std::uint8_t> reply = std::move(kept_replies_.front());
  kept_replies_.pop_front();
  // A reply longer than the caller's buffer is cut, and its rest is gone with the queue entry.
  const std::size_t n = std::min(reply.size(), buffer.size());
  std::copy_n(reply.begin(), n, buffer.begin());
  return n;
}

void McuLink::drain(bool keep_replies) {
  for (int i = 0; i < kMaxDrainedReports; ++i) {
    std::array<std::uint8_t, kPacketSize> buffer{};
    const auto read = device_->read_timeout(buffer, 0);
    if (!read || *read == 0) return;
    const auto report = std::span(buffer).first(*read);
    const auto reply = mcu_reply(report);
    // Time-sync replies are dropped because no read waits for them, and one per period would crowd
    // out the 64 kept replies.
    if (!keep_replies || !reply || reply->command == mcu_id::kTimeSync) continue;
    // The whole report is copied, header included, so a later read looks just like one from the
    // device.
    kept_replies_.emplace_back(report.begin(), report.end());
    if (kept_replies_.size() > kMaxKeptReplies) kept_replies_.pop_front();
  }
}

KeepAlive::KeepAlive(std::shared_ptr<McuLink> link) : link_(std::move(link)) {
  try {
    thread_ = std::jthread([this](std::stop_token stop) { run(std::move(stop)); });
    pthread_setname_np(thread_.native_handle(), "xreal-keepalive");
  } catch (const std::system_error&) {
    std::fputs("failed to spawn thread\n", stderr);
    std::terminate();  // the terminate handler reports the failure as a panic
  }
}

void KeepAlive::run(std::stop_token stop) {
  while (!stop.stop_requested()) {
    {
      std::lock_guard lock(link_->mutex);
      const auto payload = time_sync_payload(std::chrono::system_clock::now());
      // The packet always fits; a failed write is tried again next period.
      if (const auto packet = mcu_command(mcu_id::kTimeSync, payload)) {
        (void)link_->write(*packet);
      }
      link_->drain(true);
    }
    // The link's mutex is already released here, so the driver can use the interface during the
    // pause. The predicate is always false, so only the period or a stop request ends the wait.
    std::unique_lock lock(sleep_mutex_);
    wake_.wait_for(lock, stop, kKeepAlivePeriod, [] { return false; });
  }
}

}  // namespace ar_drivers::xreal_air
