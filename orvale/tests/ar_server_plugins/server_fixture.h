#pragma once

// The server mode's application over a scripted bridge (an ArBridge over test channels): the
// resource register and the server glasses manager, one fixed step per frame, the settings in a
// temporary storage folder. Tests add the output plugin they look at.

#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "ar_bridge/ar_bridge.h"
#include "ar_server_plugins/server_glasses_manager.h"
#include "engine/engine.h"
#include "platform_testing/scoped_env.h"
#include "platform_testing/temp_dir.h"
#include "plugins/resource_register/resource_register_plugin.h"

namespace orvale::testing {

namespace fusion_event = common_kvo::fusion_event;

class ServerApp : public ::testing::Test {
 protected:
  using GlassState = ar_server_plugins::GlassState;

  ServerApp() {
    auto [command_sender, command_receiver] =
        ar_drivers::make_channel<common_kvo::FusionCommand>(ar_bridge::kCommandCapacity);
    auto [event_sender, event_receiver] =
        ar_drivers::make_channel<common_kvo::FusionEvent>(ar_bridge::kEventCapacity);
    bridge_commands.emplace(std::move(command_receiver));
    bridge_events.emplace(std::move(event_sender));
    app.world().resource_mut<engine::TimeUpdate>().manual_step =
        engine::FixedTime::kDefaultTimestep;
    app.insert_resource(
        ar_bridge::ArBridge(std::move(command_sender), std::move(event_receiver), std::nullopt));
    app.add_plugins(plugins::resource_register::ResourceRegisterPlugin{},
                    ar_server_plugins::ServerGlassesManager{});
  }

  // One frame (one fixed step) after the events were sent; its standard output.
  std::string step(std::vector<common_kvo::FusionEvent> events = {}) {
    for (auto& event : events)
      EXPECT_TRUE(bridge_events->try_send(std::move(event)).has_value()) << "the channel is full";
    ::testing::internal::CaptureStdout();
    app.update();
    return ::testing::internal::GetCapturedStdout();
  }
  // Connected, the state in place from the next step on.
  void connect(const std::string& name = "Remote") {
    step({fusion_event::GlassConnected{name}});
    step();
  }
  // Frames until `done` holds; false after a generous deadline.
  template <class Done>
  bool frames_until(Done done) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!done()) {
      if (std::chrono::steady_clock::now() > deadline) return false;
      app.update();
    }
    return true;
  }

  std::vector<common_kvo::FusionCommand> sent_to_bridge() {
    std::vector<common_kvo::FusionCommand> commands;
    while (auto command = bridge_commands->try_recv())
      commands.push_back(std::move(*command));
    return commands;
  }
  bool has_glass_state() { return app.world().get_resource<GlassState>() != nullptr; }
  common_kvo::GlassStatePersistent& glass_state() {
    return app.world().resource_mut<GlassState>().get_mut();
  }

  platform::testing::TempDir home{"orvale-server-test"};
  platform::testing::ScopedEnv config_home{"XDG_CONFIG_HOME", home.path().string()};
  std::optional<ar_drivers::Receiver<common_kvo::FusionCommand>> bridge_commands;
  std::optional<ar_drivers::Sender<common_kvo::FusionEvent>> bridge_events;
  engine::App app;
};

}  // namespace orvale::testing
