#pragma once

// The server mode's application over a scripted bridge (an ArBridge over test channels): the
// resource register and the server glasses manager, one fixed step per frame, the settings in a
// temporary storage folder. Tests add the output plugin they look at. The pose relay takes what
// the test sends on its own thread; `step` runs its frame once the relay has taken it all, so
// the outputs have sent the poses by then.

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "ar_bridge/ar_bridge.h"
#include "ar_server_plugins/server_glasses_manager.h"
#include "engine/engine.h"
#include "platform_testing/scoped_env.h"
#include "platform_testing/temp_dir.h"
#include "plugins/resource_register/resource_register_plugin.h"
#include "scripted_bridge.h"

namespace orvale::testing {

namespace fusion_event = common_kvo::fusion_event;

// The poses an output was given, for the test's thread to look at and wait for.
class RecordedPoses {
 public:
  std::vector<fusion_event::UpdateImu> all() const {
    std::lock_guard lock(shared_->mutex);
    return shared_->poses;
  }
  // Waits until `count` poses have come.
  void wait_for(std::size_t count) const {
    std::unique_lock lock(shared_->mutex);
    shared_->arrived.wait(lock, [&] { return shared_->poses.size() >= count; });
  }

 private:
  friend class PoseRecorder;
  struct Shared {
    mutable std::mutex mutex;
    std::condition_variable arrived;
    std::vector<fusion_event::UpdateImu> poses;
  };
  std::shared_ptr<Shared> shared_ = std::make_shared<Shared>();
};

class PoseRecorder : public ar_server_plugins::PoseOutput {
 public:
  explicit PoseRecorder(const RecordedPoses& poses) : shared_(poses.shared_) {}
  void send(const fusion_event::UpdateImu& pose) override {
    std::lock_guard lock(shared_->mutex);
    shared_->poses.push_back(pose);
    shared_->arrived.notify_all();
  }

 private:
  std::shared_ptr<RecordedPoses::Shared> shared_;
};

class ServerApp : public ::testing::Test {
 protected:
  using GlassState = ar_server_plugins::GlassState;

  ServerApp() {
    app.world().resource_mut<engine::TimeUpdate>().manual_step =
        engine::FixedTime::kDefaultTimestep;
    app.add_plugins(plugins::resource_register::ResourceRegisterPlugin{},
                    ar_server_plugins::ServerGlassesManager{});
  }

  // To the relay, waiting while the bridge's channel is full.
  void send(common_kvo::FusionEvent event) {
    EXPECT_TRUE(bridge.events().send(std::move(event)).has_value());
    ++sent_;
  }
  // Until the relay has taken (and sent) everything sent so far.
  void relayed() { app.world().resource<ar_server_plugins::PoseRelay>().wait_for_events(sent_); }
  // One frame (one fixed step) after the relay took the events; its standard output.
  std::string step(std::vector<common_kvo::FusionEvent> events = {}) {
    for (auto& event : events)
      send(std::move(event));
    relayed();
    return bridge.step(app, {});
  }
  // Connected, the state in place from the next step on.
  void connect(const std::string& name = "Remote") {
    step({fusion_event::GlassConnected{name}});
    step();
  }
  // Frames until `done` holds; false only after a deadline kept well past what a busy machine
  // takes (a stalled peer's write limit is reached only once its socket's buffers are full),
  // so that a test that would hang says what it waited for.
  template <class Done>
  bool frames_until(Done done) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(120);
    while (!done()) {
      if (std::chrono::steady_clock::now() > deadline) return false;
      app.update();
    }
    return true;
  }

  std::vector<common_kvo::FusionCommand> sent_to_bridge() { return bridge.sent(); }
  bool has_glass_state() { return app.world().get_resource<GlassState>() != nullptr; }
  common_kvo::GlassStatePersistent& glass_state() {
    return app.world().resource_mut<GlassState>().get_mut();
  }

  platform::testing::TempDir home{"orvale-server-test"};
  platform::testing::ScopedEnv config_home{"XDG_CONFIG_HOME", home.path().string()};
  engine::App app;
  ScriptedBridge bridge{app};

 private:
  std::uint64_t sent_ = 0;
};

}  // namespace orvale::testing
