#pragma once

// The tests' side of the stand-in kit: its library with its controls, and an opener that brings
// it up the way a working kit start-up would (provider, callbacks into the session's channels,
// an optional start-up thread still running).

#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "fake_kit/fake_kit.h"
#include "viture/kit_backend.h"

namespace ar_drivers::viture::testing {

std::string fake_kit_folder();
std::string empty_kit_folder();

// The stand-in library, loaded for the whole test so its state outlives every backend.
class FakeKit {
 public:
  FakeKit();   // resets the kit
  ~FakeKit();  // and again, ending its callback thread
  FakeKit(const FakeKit&) = delete;
  FakeKit& operator=(const FakeKit&) = delete;

  void set_result(const char* entry, std::int32_t result) const { set_result_(entry, result); }
  void set_film_level(float level) const { set_film_level_(level); }
  void set_pose(const std::array<float, 7>& pose, std::int32_t status = 0) const {
    set_pose_(pose.data(), status);
  }
  void note(const char* text) const { note_(text); }
  // The calls logged since the reset, one per line.
  std::vector<std::string> calls() const;

 private:
  platform::DynamicLibrary library_;
  FakeKitReset reset_;
  FakeKitSetResult set_result_;
  FakeKitSetFilmLevel set_film_level_;
  FakeKitSetPose set_pose_;
  FakeKitNote note_;
  FakeKitCalls calls_;
};

enum class StartUpThread {
  None,
  Finishing,  // ends at once, noting "start-up thread finished"
  Stuck,      // runs until released
};

struct SessionScript {
  KitTeardownFlags teardown{true, true, true, 2};
  std::uint32_t native_support = 0;
  bool carina_active = false;
  bool pose_polling = false;
  std::optional<std::string> serial_number;
  std::optional<DeviceTexts> texts;
  std::int32_t deliveries = 0;  // IMU and camera callbacks the kit makes
  StartUpThread start_up = StartUpThread::None;
  bool without_provider = false;
};

class FakeKitOpener final : public KitOpener {
 public:
  explicit FakeKitOpener(SessionScript script = {}) : script_(std::move(script)) {}

  DeviceResult<KitSession> open(const VitureKit& kit, const KitRequest& request) const override;

  // Events sent as if the kit's threads sent them; dropping it (and the backend's callback
  // context) closes the event channel.
  std::optional<Sender<GlassesEvent>>& events() const { return events_; }
  void release_start_up_thread() const { release_->store(true); }
  std::optional<std::uint16_t> requested_product() const { return requested_product_; }

 private:
  SessionScript script_;
  mutable std::optional<Sender<GlassesEvent>> events_;
  mutable std::optional<std::uint16_t> requested_product_;
  std::shared_ptr<std::atomic<bool>> release_ = std::make_shared<std::atomic<bool>>(false);
};

// A backend over the stand-in kit as created through `opener`.
std::unique_ptr<VitureOfficialBackend> open_fake_backend(const FakeKitOpener& opener,
                                                         std::optional<VitureModel> model,
                                                         Pause pause = sleep_for);

}  // namespace ar_drivers::viture::testing
