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
#include "scripted_bridge.h"

namespace orvale::testing {

namespace fusion_event = common_kvo::fusion_event;

class ServerApp : public ::testing::Test {
 protected:
  using GlassState = ar_server_plugins::GlassState;

  ServerApp() {
    app.world().resource_mut<engine::TimeUpdate>().manual_step =
        engine::FixedTime::kDefaultTimestep;
    app.add_plugins(plugins::resource_register::ResourceRegisterPlugin{},
                    ar_server_plugins::ServerGlassesManager{});
  }

  // One frame (one fixed step) after the events were sent; its standard output.
  std::string step(std::vector<common_kvo::FusionEvent> events = {}) {
    return bridge.step(app, std::move(events));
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
};

}  // namespace orvale::testing
