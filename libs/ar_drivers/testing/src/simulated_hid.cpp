/*
 * Runs the scripted HID back end. The test fills a SimulatedDevice with inbound items and rules;
 * the driver opens it through SimulatedHid and gets a SimulatedHandle, whose writes trigger rules
 * and whose reads drain the queue. One SimState, shared by the back end, its devices and their
 * handles, holds the mutex for all changing data and the condition that wakes waiting reads.
 * Public methods take that mutex themselves, so they must not be called with it held.
 */
#include "ar_drivers_testing/simulated_hid.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <utility>

namespace ar_drivers::testing {
namespace detail {

struct SimState {
  explicit SimState(Waiting waiting) : waiting(waiting) {}
  std::mutex mutex;
  // Shared by all devices of the back end, so a reader may wake for another device's event and
  // must check its own state again.
  std::condition_variable changed;  // a report was queued or a device unplugged
  const Waiting waiting;
};

}  // namespace detail

namespace {

HidError unplugged_error() {
  return HidError::other("simulated device unplugged");
}

bool starts_with(std::span<const std::uint8_t> bytes, const Report& prefix) {
  // The size test comes first, as std::equal would otherwise read past the end of short data. An
  // empty prefix matches every write.
  return bytes.size() >= prefix.size() && std::equal(prefix.begin(), prefix.end(), bytes.begin());
}

}  // namespace

// The open handle a driver holds.
class SimulatedHandle final : public HidDevice {
 public:
  // Does not raise open_handles_; open_first has done so under the lock. The destructor takes the
  // count back.
  explicit SimulatedHandle(std::shared_ptr<SimulatedDevice> device) : device_(std::move(device)) {}
  ~SimulatedHandle() override {
    std::lock_guard lock(device_->state_->mutex);
    --device_->open_handles_;
  }
  SimulatedHandle(const SimulatedHandle&) = delete;
  SimulatedHandle& operator=(const SimulatedHandle&) = delete;

  HidResult<std::size_t> write(std::span<const std::uint8_t> data) override {
    // Copied out of the rule so that it can run after the lock is released.
    SimulatedDevice::Responder responder;
    {
      std::lock_guard lock(device_->state_->mutex);
      if (device_->unplugged_) return std::unexpected(unplugged_error());
      if (device_->write_failure_) return std::unexpected(*device_->write_failure_);
      // Logged after the failure checks, so refused writes do not show up in writes().
      device_->writes_.emplace_back(data.begin(), data.end());
      for (auto& rule : device_->rules_) {
        // A rule without a limit holds an empty optional, which does not equal 0. With a one-use
        // rule A before an unlimited rule B for the same prefix, the first write gets A's replies
        // and later ones B's.
        if (rule.uses_left == 0u || !starts_with(data, rule.prefix)) continue;
        if (rule.uses_left) --*rule.uses_left;
        responder = rule.responder;
        break;
      }
    }
    // Runs without the lock: push_reports takes it again, and the mutex is not recursive.
    if (responder) device_->push_reports(responder(data));
    return data.size();
  }

  HidResult<std::size_t> read_timeout(std::span<std::uint8_t> buffer,
                                      std::int32_t timeout_ms) override {
    detail::SimState& state = *device_->state_;
    std::unique_lock lock(state.mutex);
    // Recorded as passed in, before any check, so failed reads and negative values are included.
    device_->read_timeouts_.push_back(timeout_ms);
    // Fixed once before the loop, so that wake-ups for other devices do not lengthen the wait.
    const auto deadline =
        std::chrono::steady_clock::now() + std::chrono::milliseconds(std::max(timeout_ms, 0));
    // The order of the checks matters. Unplugging wins over queued items, queued items win over
    // the drained behaviour, and a read with a zero time-out still gets a report that is already
    // there.
    for (;;) {
      if (device_->unplugged_) return std::unexpected(unplugged_error());
      if (!device_->inbound_.empty() && device_->inbound_.front().silence) {
        // Used up by this one read; the next read sees what is queued behind it.
        device_->inbound_.pop_front();
        return time_out(lock, timeout_ms);
      }
      if (!device_->inbound_.empty()) {
        SimulatedDevice::Inbound item = std::move(device_->inbound_.front());
        device_->inbound_.pop_front();
        if (item.failure) return std::unexpected(*item.failure);
        // A report longer than the buffer is cut and its rest is lost: 64 bytes read into 16 give
        // 16, and the next read starts with the next report.
        const std::size_t n = std::min(item.report.size(), buffer.size());
        std::copy_n(item.report.begin(), n, buffer.begin());
        return n;
      }
      if (device_->when_drained_ == WhenDrained::Fail) {
        return std::unexpected(HidError::other("simulated device has no more reports"));
      }
      if (timeout_ms <= 0) return 0;
      if (state.waiting == Waiting::Instant) return time_out(lock, timeout_ms);
      // On a time-out the state is checked once more, since a report or an unplug may have arrived
      // just as the deadline passed. The loop then handles it instead of returning 0.
      if (state.changed.wait_until(lock, deadline) == std::cv_status::timeout &&
          device_->inbound_.empty() && !device_->unplugged_) {
        return 0;
      }
    }
  }

  HidResult<void> set_blocking_mode(bool blocking) override {
    std::lock_guard lock(device_->state_->mutex);
    if (device_->unplugged_) return std::unexpected(unplugged_error());
    if (device_->blocking_mode_failure_) return std::unexpected(*device_->blocking_mode_failure_);
    device_->blocking_mode_ = blocking;
    return {};
  }

 private:
  // A read that ends without a report once its time-out has passed: at once in Instant mode.
  HidResult<std::size_t> time_out(std::unique_lock<std::mutex>& lock, std::int32_t timeout_ms) {
    if (timeout_ms <= 0) return 0;
    if (device_->state_->waiting == Waiting::Instant) {
      // No real time passes: a 250 ms read adds 250 to waited() and returns at once.
      device_->waited_ += std::chrono::milliseconds(timeout_ms);
    } else {
      // Reached for a queued silence in Real mode. The lock is released so that other threads can
      // go on scripting; the sleep itself is not cut short by new reports or by unplug().
      lock.unlock();
      std::this_thread::sleep_for(std::chrono::milliseconds(timeout_ms));
    }
    return 0;
  }

  // Shared ownership keeps the device, and through it the mutex, alive when the handle outlives
  // the back end.
  std::shared_ptr<SimulatedDevice> device_;
};

void SimulatedDevice::queue(Inbound item) {
  {
    std::lock_guard lock(state_->mutex);
    inbound_.push_back(std::move(item));
  }
  // Wakes all waiters, because waking just one might pick a reader of another device.
  state_->changed.notify_all();
}

void SimulatedDevice::push_report(Report report) {
  queue({std::move(report), std::nullopt});
}

// Takes the lock once per report, so items pushed by another thread can land in between.
void SimulatedDevice::push_reports(const std::vector<Report>& reports) {
  for (const Report& report : reports)
    push_report(report);
}

void SimulatedDevice::push_read_failure(HidError error) {
  queue({{}, std::move(error)});
}

void SimulatedDevice::push_silence() {
  queue({{}, std::nullopt, true});
}

void SimulatedDevice::set_when_drained(WhenDrained behaviour) {
  {
    std::lock_guard lock(state_->mutex);
    when_drained_ = behaviour;
  }
  // A read already waiting must look again, as it may now have to fail at once.
  state_->changed.notify_all();
}

void SimulatedDevice::respond(Report prefix, std::vector<Report> replies,
                              std::optional<unsigned> uses) {
  // Fixed replies are a responder that ignores the written bytes and returns the same list each
  // time.
  respond_with(
      std::move(prefix), [replies = std::move(replies)](auto) { return replies; }, uses);
}

void SimulatedDevice::respond_with(Report prefix, Responder responder,
                                   std::optional<unsigned> uses) {
  std::lock_guard lock(state_->mutex);
  // Rules are searched in the order in which they were added, so a specific prefix has to come
  // before a shorter one that also matches.
  rules_.push_back({std::move(prefix), std::move(responder), uses});
}

void SimulatedDevice::fail_opens(bool fail) {
  std::lock_guard lock(state_->mutex);
  fail_opens_ = fail;
}

void SimulatedDevice::fail_writes(std::optional<HidError> error) {
  std::lock_guard lock(state_->mutex);
  write_failure_ = std::move(error);
}

void SimulatedDevice::fail_blocking_mode(std::optional<HidError> error) {
  std::lock_guard lock(state_->mutex);
  blocking_mode_failure_ = std::move(error);
}

void SimulatedDevice::unplug() {
  {
    std::lock_guard lock(state_->mutex);
    // Queued reports stay in the queue but are no longer delivered, because reads check this flag
    // first.
    unplugged_ = true;
  }
  state_->changed.notify_all();
}

std::vector<Report> SimulatedDevice::writes() const {
  std::lock_guard lock(state_->mutex);
  return writes_;
}

std::vector<Report> SimulatedDevice::take_writes() {
  std::lock_guard lock(state_->mutex);
  // Reads and clears under one lock, so a write from a driver thread lands either in this result
  // or in the next.
  return std::exchange(writes_, {});
}

std::vector<std::int32_t> SimulatedDevice::read_timeouts() const {
  std::lock_guard lock(state_->mutex);
  return read_timeouts_;
}

std::chrono::milliseconds SimulatedDevice::waited() const {
  std::lock_guard lock(state_->mutex);
  return waited_;
}

std::size_t SimulatedDevice::pending_reports() const {
  std::lock_guard lock(state_->mutex);
  // Counts queued failures and silences too, not just reports.
  return inbound_.size();
}

std::vector<OpenedBy> SimulatedDevice::opens() const {
  std::lock_guard lock(state_->mutex);
  return opens_;
}

int SimulatedDevice::open_handles() const {
  std::lock_guard lock(state_->mutex);
  return open_handles_;
}

std::optional<bool> SimulatedDevice::blocking_mode() const {
  std::lock_guard lock(state_->mutex);
  return blocking_mode_;
}

SimulatedHid::SimulatedHid(Waiting waiting) : state_(std::make_shared<detail::SimState>(waiting)) {}

SimulatedDevice& SimulatedHid::add(DeviceInfo info) {
  std::lock_guard lock(state_->mutex);
  // Uses new because the constructor is private and std::make_shared cannot reach it. The vector
  // holds pointers, so its growth leaves earlier references valid.
  devices_.push_back(
      std::shared_ptr<SimulatedDevice>(new SimulatedDevice(state_, std::move(info))));
  return *devices_.back();
}

std::vector<DeviceInfo> SimulatedHid::device_list() const {
  std::lock_guard lock(state_->mutex);
  std::vector<DeviceInfo> list;
  for (const auto& device : devices_)
    list.push_back(device->info());
  return list;
}

// Common path of the three open methods. The predicate runs under the lock, so it must not call a
// locking method; info() takes no lock. Just the first match is tried, even if its open fails.
HidResult<std::unique_ptr<HidDevice>> SimulatedHid::open_first(
    const std::function<bool(const DeviceInfo&)>& matches, OpenedBy way) const {
  std::lock_guard lock(state_->mutex);
  const auto found =
      std::ranges::find_if(devices_, [&](const auto& device) { return matches(device->info()); });
  if (found == devices_.end()) return std::unexpected(HidError(HidError::Kind::OpenHidDeviceError));
  SimulatedDevice& device = **found;
  // Noted before the failure checks, so opens() also shows refused attempts on this device.
  device.opens_.push_back(way);
  if (device.fail_opens_ || device.unplugged_) {
    return std::unexpected(HidError(HidError::Kind::OpenHidDeviceError));
  }
  ++device.open_handles_;
  return std::make_unique<SimulatedHandle>(*found);
}

HidResult<std::unique_ptr<HidDevice>> SimulatedHid::open(std::uint16_t vendor_id,
                                                         std::uint16_t product_id) const {
  return open_first(
      [&](const DeviceInfo& info) {
        return info.vendor_id == vendor_id && info.product_id == product_id;
      },
      OpenedBy::Ids);
}

HidResult<std::unique_ptr<HidDevice>> SimulatedHid::open_path(const std::string& path) const {
  // An empty path opens nothing, even if a listed device has an empty path itself.
  return open_first([&](const DeviceInfo& info) { return !path.empty() && info.path == path; },
                    OpenedBy::Path);
}

HidResult<std::unique_ptr<HidDevice>> SimulatedHid::open_serial(std::uint16_t vendor_id,
                                                                std::uint16_t product_id,
                                                                const std::string& serial) const {
  return open_first(
      [&](const DeviceInfo& info) {
        // A device without a serial number does not match, not even for an empty string.
        return info.vendor_id == vendor_id && info.product_id == product_id &&
               info.serial_number == serial;
      },
      OpenedBy::Serial);
}

DeviceInfo hid_info(std::uint16_t vendor_id, std::uint16_t product_id,
                    std::int32_t interface_number) {
  // One counter for the whole process, so paths also differ between back ends; the first is
  // "/dev/hidraw-sim0". It is atomic so that threads can call this at the same time.
  static std::atomic<unsigned> next_path{0};
  DeviceInfo info;
  info.vendor_id = vendor_id;
  info.product_id = product_id;
  info.interface_number = interface_number;
  info.path = "/dev/hidraw-sim" + std::to_string(next_path++);
  return info;
}

}  // namespace ar_drivers::testing
