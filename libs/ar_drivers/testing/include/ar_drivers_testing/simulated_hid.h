#pragma once

// A scripted HID back end for tests of discovery and of every driver: a list of devices, each
// with a queue of reports it sends, failures to give, rules that answer written bytes with
// reports, and a log of what was written and how it was read. Thread-safe: a driver's own threads
// may use it while the test scripts it.

#include <chrono>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "ar_drivers/hid.h"

namespace ar_drivers::testing {

using Report = std::vector<std::uint8_t>;

// How a timed read without a queued report ends.
enum class Waiting {
  Instant,  // the time-out elapses at once (it is added to the device's waited time)
  Real,     // the read waits up to its time-out for a report pushed by another thread
};

// What a read gives once the queue is empty.
enum class WhenDrained {
  TimeOut,  // nothing, after the time-out
  Fail,     // a read failure, so a reader that loops on time-outs ends
};

enum class OpenedBy { Ids, Path, Serial };

namespace detail {
struct SimState;
}

// One simulated HID interface. Obtained from SimulatedHid::add; lives as long as the back end.
class SimulatedDevice {
 public:
  SimulatedDevice(const SimulatedDevice&) = delete;
  SimulatedDevice& operator=(const SimulatedDevice&) = delete;

  using Responder = std::function<std::vector<Report>(std::span<const std::uint8_t> written)>;

  const DeviceInfo& info() const { return info_; }

  // Inbound traffic: reports, failures and silences the device gives to reads, in order.
  void push_report(Report report);
  void push_reports(const std::vector<Report>& reports);
  void push_read_failure(HidError error);
  // One read that lets its time-out pass without a report, though more is queued behind it.
  void push_silence();
  void set_when_drained(WhenDrained behaviour);

  // Answers to writes: the first rule whose prefix starts the written bytes and that has uses
  // left queues its reports on this device. Without `uses` a rule never runs out.
  void respond(Report prefix, std::vector<Report> replies,
               std::optional<unsigned> uses = std::nullopt);
  // A rule that computes its reports from the written bytes. It runs outside the back end's lock,
  // so it may script this or any other device.
  void respond_with(Report prefix, Responder responder,
                    std::optional<unsigned> uses = std::nullopt);

  // Failures.
  void fail_opens(bool fail = true);
  void fail_writes(std::optional<HidError> error);
  void fail_blocking_mode(std::optional<HidError> error);
  // Opens fail from now on; open handles fail every operation and waiting reads wake.
  void unplug();

  // Observation.
  std::vector<Report> writes() const;
  std::vector<Report> take_writes();
  std::vector<std::int32_t> read_timeouts() const;  // the time-out of every read, in order
  std::chrono::milliseconds waited() const;         // time-outs elapsed in Instant mode
  std::size_t pending_reports() const;
  std::vector<OpenedBy> opens() const;
  int open_handles() const;
  std::optional<bool> blocking_mode() const;  // last mode set through a handle

 private:
  friend class SimulatedHid;
  friend class SimulatedHandle;

  struct Rule {
    Report prefix;
    Responder responder;
    std::optional<unsigned> uses_left;  // none: without limit
  };
  struct Inbound {
    Report report;
    std::optional<HidError> failure;
    bool silence = false;
  };

  SimulatedDevice(std::shared_ptr<detail::SimState> state, DeviceInfo info)
      : state_(std::move(state)), info_(std::move(info)) {}
  void queue(Inbound item);

  std::shared_ptr<detail::SimState> state_;
  const DeviceInfo info_;
  // Guarded by the back end's mutex.
  std::deque<Inbound> inbound_;
  std::vector<Rule> rules_;
  std::vector<Report> writes_;
  std::vector<std::int32_t> read_timeouts_;
  std::vector<OpenedBy> opens_;
  std::chrono::milliseconds waited_{0};
  WhenDrained when_drained_ = WhenDrained::TimeOut;
  bool fail_opens_ = false;
  bool unplugged_ = false;
  std::optional<HidError> write_failure_;
  std::optional<HidError> blocking_mode_failure_;
  std::optional<bool> blocking_mode_;
  int open_handles_ = 0;
};

class SimulatedHid final : public HidBackend {
 public:
  explicit SimulatedHid(Waiting waiting = Waiting::Instant);
  SimulatedHid(const SimulatedHid&) = delete;
  SimulatedHid& operator=(const SimulatedHid&) = delete;

  // Lists a device after those added before. The reference stays valid while the back end or a
  // handle to the device lives.
  SimulatedDevice& add(DeviceInfo info);

  std::vector<DeviceInfo> device_list() const override;
  // The first listed device with these ids, as the HID library does.
  HidResult<std::unique_ptr<HidDevice>> open(std::uint16_t vendor_id,
                                             std::uint16_t product_id) const override;
  HidResult<std::unique_ptr<HidDevice>> open_path(const std::string& path) const override;
  HidResult<std::unique_ptr<HidDevice>> open_serial(std::uint16_t vendor_id,
                                                    std::uint16_t product_id,
                                                    const std::string& serial) const override;

 private:
  HidResult<std::unique_ptr<HidDevice>> open_first(
      const std::function<bool(const DeviceInfo&)>& matches, OpenedBy way) const;

  std::shared_ptr<detail::SimState> state_;
  // Shared with the handles, which may outlive the back end. Guarded by the state's mutex.
  std::vector<std::shared_ptr<SimulatedDevice>> devices_;
};

// A DeviceInfo for tests: the ids, the interface number and a unique path.
DeviceInfo hid_info(std::uint16_t vendor_id, std::uint16_t product_id,
                    std::int32_t interface_number = 0);

}  // namespace ar_drivers::testing
