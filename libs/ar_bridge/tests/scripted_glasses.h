/*
 * Lets a test steer and watch a pair of glasses through one shared script. The detector wraps
 * whatever current_script holds in a ScriptedGlasses, which answers from the script and writes
 * back what was asked of it. One mutex covers the queues, the gate and the records, and one
 * condition variable wakes both held reads and waiting tests. Name, serial, settings and pitch are
 * read without the lock, so they must be filled in before the glasses are opened.
 */
#pragma once

// Glasses whose answers the test writes beforehand, opened by the bridge through a detector of
// their own for the Xreal kind. Reads follow the script, then time out; a closed gate holds every
// read until the test opens it, and the script tells when a read is held.

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "ar_bridge/clock.h"
#include "ar_drivers/detector.h"
#include "ar_drivers/glasses_device.h"
#include "fake_clock.h"

namespace ar_bridge {

struct GlassesScript {
  std::string name = "XREAL One";
  ar_drivers::DeviceResult<std::optional<std::string>> serial = std::nullopt;
  std::vector<common_kvo::GlassSettingKind> supported;
  std::map<common_kvo::GlassSettingKind, std::int32_t> ranges;
  std::map<common_kvo::GlassSettingKind, common_kvo::GlassSetting> readable;
  std::optional<float> pitch;
  // Each entry is handed out once, from the front; an entry may also be an error, which the read
  // then returns as it stands.
  std::deque<ar_drivers::DeviceResult<ar_drivers::GlassesEvent>> reads;
  std::deque<ar_drivers::CameraFrame> frames;
  // When set, each read moves this clock on by a millisecond first.
  std::shared_ptr<FakeClock> clock;

  // What the bridge did, guarded by `mutex`.
  std::mutex mutex;
  std::condition_variable changed;
  bool gate_open = true;
  // Stays true for a moment after open_gate, until the held read has woken and taken the mutex
  // again.
  bool read_held = false;
  // Counted before the gate, so a held read is already included: with the gate closed from the
  // start, the first read makes this 1 while `reads` is still untouched.
  int reads_begun = 0;
  std::vector<common_kvo::GlassSetting> applied;
  int pose_resets = 0;
  int camera_polls = 0;
  bool released = false;

  // Stops the reads that reach the gate from now on; one already past it still finishes.
  void close_gate() {
    std::lock_guard lock(mutex);
    gate_open = false;
  }
  void open_gate() {
    std::lock_guard lock(mutex);
    gate_open = true;
    changed.notify_all();
  }
  // `done` runs with the mutex held, so it may read the records directly but must not call
  // open_gate or close_gate, which would lock it again. It is checked at once and after each
  // notification; settings, pose resets and camera polls send none, so those show up at the next
  // read or at the limit. Returns false if `done` still fails then.
  template <class Predicate>
  bool wait_for(Predicate done, std::chrono::milliseconds limit = std::chrono::seconds(5)) {
    std::unique_lock lock(mutex);
    return changed.wait_for(lock, limit, done);
  }
};

class ScriptedGlasses final : public ar_drivers::GlassesDevice {
 public:
  explicit ScriptedGlasses(std::shared_ptr<GlassesScript> script) : script_(std::move(script)) {}
  // The script is shared, so a test holding it can still see `released` after the glasses are
  // gone.
  ~ScriptedGlasses() override {
    std::lock_guard lock(script_->mutex);
    script_->released = true;
    script_->changed.notify_all();
  }

  ar_drivers::DeviceResult<ar_drivers::GlassesEvent> read_event() override {
    std::unique_lock lock(script_->mutex);
    ++script_->reads_begun;
    script_->read_held = !script_->gate_open;
    script_->changed.notify_all();
    script_->changed.wait(lock, [&] { return script_->gate_open; });
    script_->read_held = false;
    // Unlocks before sleeping so that the test and the other calls can get at the script
    // meanwhile; the pause keeps a polling loop from spinning. The clock does not move on this
    // path.
    if (script_->reads.empty()) {
      lock.unlock();
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
      return std::unexpected(ar_drivers::DeviceError::packet_timeout());
    }
    auto next = std::move(script_->reads.front());
    script_->reads.pop_front();
    if (script_->clock) script_->clock->advance(1);
    return next;
  }
  ar_drivers::DeviceResult<std::optional<std::string>> serial_number() override {
    return script_->serial;
  }
  std::string_view name() const override { return script_->name; }
  std::vector<common_kvo::GlassSettingKind> supported_settings() const override {
    return script_->supported;
  }
  std::optional<std::int32_t> setting_range(common_kvo::GlassSettingKind kind) const override {
    const auto found = script_->ranges.find(kind);
    if (found == script_->ranges.end()) return std::nullopt;
    return found->second;
  }
  // Records the setting first, then reports it as not supported, whatever `supported` lists.
  ar_drivers::DeviceResult<void> apply_setting(const common_kvo::GlassSetting& setting) override {
    std::lock_guard lock(script_->mutex);
    script_->applied.push_back(setting);
    return std::unexpected(ar_drivers::DeviceError::not_supported());
  }
  ar_drivers::DeviceResult<common_kvo::GlassSetting> read_setting(
      common_kvo::GlassSettingKind kind) override {
    const auto found = script_->readable.find(kind);
    if (found == script_->readable.end()) {
      return std::unexpected(ar_drivers::DeviceError::other("setting not readable"));
    }
    return found->second;
  }
  void reset_pose(const common_kvo::fusion_command::ResetPose&) override {
    std::lock_guard lock(script_->mutex);
    ++script_->pose_resets;
  }
  std::optional<float> pitch_adjustment() const override { return script_->pitch; }
  ar_drivers::CameraFramePoll poll_camera_frame() override {
    std::lock_guard lock(script_->mutex);
    ++script_->camera_polls;
    if (script_->frames.empty()) return ar_drivers::NoCameraFrame{};
    auto frame = script_->frames.front();
    script_->frames.pop_front();
    return frame;
  }

 private:
  std::shared_ptr<GlassesScript> script_;
};

// The script the next bridge opens.
inline std::shared_ptr<GlassesScript>& current_script() {
  // A static inside an inline function is one object for the whole program, so the test and the
  // detector see the same pointer. It starts null, which the detector answers with not_found.
  static std::shared_ptr<GlassesScript> script;
  return script;
}

inline ar_drivers::DetectResult detect_scripted(const ar_drivers::DriverContext&,
                                                const ar_drivers::ArDeviceType&,
                                                const ar_drivers::GlassesConfig&) {
  if (!current_script()) return std::unexpected(ar_drivers::DeviceError::not_found());
  return std::make_unique<ScriptedGlasses>(current_script());
}

// The native HID manager (which finds nothing here) with the scripted glasses as Xreal.
inline const ar_drivers::DriverContext& scripted_driver_context() {
  // Static like the context built from it, so the table lives as long as the reference handed out
  // below.
  static const ar_drivers::BrandDetector detectors[] = {{"Xreal", &detect_scripted}};
  static const ar_drivers::DriverContext context{ar_drivers::native_hid_manager(), detectors};
  return context;
}

}  // namespace ar_bridge
