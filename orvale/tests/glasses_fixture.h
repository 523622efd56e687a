#pragma once

// The glasses manager and the recenter plugin over a scripted bridge (an ArBridge over test
// channels), on a scene with a window and a camera, one fixed step per frame, the settings in a
// temporary storage folder; what reaches the bridge, the popups and the UI host's messages are
// collected.

#include <chrono>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "ar_bridge/ar_bridge.h"
#include "data/app_state.h"
#include "data/glass_state_runtime.h"
#include "data/triggers.h"
#include "engine/engine.h"
#include "engine_scene/scene.h"
#include "ipc_messages/client_message.h"
#include "platform_testing/scoped_env.h"
#include "platform_testing/temp_dir.h"
#include "plugins/glasses_manager/glasses_manager_plugin.h"
#include "plugins/recenter/recenter_plugin.h"
#include "plugins/resource_register/resource_register_plugin.h"
#include "scripted_bridge.h"

namespace orvale::testing {

struct Seen {
  std::vector<std::string> popups;
  std::vector<ipc_messages::ClientMessage> to_ui;
  std::vector<std::pair<double, common_kvo::FusionCommand>> queued;  // with the frame's time
};

inline void note_popup(engine::On<data::ShowPopupTrigger> trigger, engine::ResMut<Seen> seen) {
  seen->popups.push_back(trigger->text);
}

inline void note_messages(engine::Res<engine::Time> time,
                          engine::MessageReader<ipc_messages::ClientMessage> to_ui,
                          engine::MessageReader<common_kvo::FusionCommand> commands,
                          engine::ResMut<Seen> seen) {
  for (const auto& message : to_ui.read())
    seen->to_ui.push_back(message);
  for (const auto& command : commands.read())
    seen->queued.emplace_back(time->elapsed_secs_f64(), command);
}

class GlassesScene : public ::testing::Test {
 protected:
  using GlassState = plugins::glasses_manager::GlassState;

  GlassesScene() {
    engine::Window window;
    window.resolution = {800, 600, 1.0f};
    app.add_plugins(engine::ScenePlugins{window});
    app.world().resource_mut<engine::TimeUpdate>().manual_step =
        engine::FixedTime::kDefaultTimestep;
    app.add_plugins(plugins::resource_register::ResourceRegisterPlugin{},
                    plugins::glasses_manager::GlassesManagerPlugin{},
                    plugins::recenter::RecenterPlugin{});
    app.init_resource<Seen>()
        .add_observer(engine::fn<note_popup>)
        .add_systems(engine::Last, engine::fn<note_messages>);
    camera = app.world().spawn(engine::Camera{}, engine::Camera3d{}, engine::Projection{},
                               engine::Transform{});
  }

  // One frame (one fixed step) after the events were sent; its standard output.
  std::string step(std::vector<common_kvo::FusionEvent> events = {}) {
    return bridge.step(app, std::move(events));
  }
  // Connected, and the state in place from the next step on.
  void connect(const std::string& name = "Remote") {
    step({common_kvo::fusion_event::GlassConnected{name}});
    step();
  }

  std::vector<common_kvo::FusionCommand> sent_to_bridge() { return bridge.sent(); }

  common_kvo::GlassStatePersistent& glass_state() {
    return app.world().resource_mut<GlassState>().get_mut();
  }
  bool has_glass_state() { return app.world().get_resource<GlassState>() != nullptr; }
  data::GlassStateRuntime& runtime() { return app.world().resource_mut<data::GlassStateRuntime>(); }
  engine::Transform& camera_transform() { return *app.world().get<engine::Transform>(camera); }
  Seen& seen() { return app.world().resource_mut<Seen>(); }
  double now() { return app.world().resource<engine::Time>().elapsed_secs_f64(); }

  platform::testing::TempDir home{"orvale-glasses-test"};
  platform::testing::ScopedEnv config_home{"XDG_CONFIG_HOME", home.path().string()};
  engine::App app;
  ScriptedBridge bridge{app};
  engine::Entity camera;
};

}  // namespace orvale::testing
