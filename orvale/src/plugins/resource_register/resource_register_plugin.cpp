/*
 * Fills the app with the resources and message queues that other code looks up. It all happens
 * once, in build: some resources start from their defaults, the others are moved out of a single
 * loaded settings record, and the message types are added last.
 */
#include "plugins/resource_register/resource_register_plugin.h"

#include "common_kvo/fusion.h"
#include "data/app_state.h"
#include "data/basic_mode.h"
#include "data/glass_state_runtime.h"
#include "data/remote_camera_input.h"
#include "data/remote_keyboard_input.h"
#include "data/triggers.h"
#include "data/ui_state.h"
#include "ipc_messages/client_message.h"
#include "ipc_messages/server_message.h"
#include "persistent_resources/engine_settings.h"

namespace orvale::plugins::resource_register {

// init_resource keeps a value that is already there, while insert_resource replaces it. Using
// insert_resource for the basic-mode pair would throw away what the command line had set.
void ResourceRegisterPlugin::build(engine::App& app) const {
  using namespace orvale::data;
  // The basic-mode pair may come from the command line's basic mode before this plugin.
  app.init_resource<BasicModeCurvature>()
      .init_resource<BasicModeGap>()
      .insert_resource(AppState{})
      .insert_resource(UiState{});
  persistent_resources::EngineSettings settings = persistent_resources::load_engine_settings();
  // Each member is moved out exactly once, so settings must not be read after this chain. A newly
  // added settings record needs its own insert here to become visible to systems.
  app.insert_resource(std::move(settings.immersive_scene))
      .insert_resource(std::move(settings.key_bindings))
      .insert_resource(std::move(settings.global_hotkeys))
      .insert_resource(std::move(settings.app_settings))
      .insert_resource(std::move(settings.hand_tracking))
      .insert_resource(GlassStateRuntime{})
      .insert_resource(std::move(settings.display_setups))
      .insert_resource(RemoteCameraInput{})
      .insert_resource(RemoteKeyboardInput{});
  app.add_message<CliCommand>()
      .add_message<common_kvo::FusionCommand>()
      .add_message<common_kvo::FusionEvent>()
      .add_message<HotKeyEvent>()
      .add_message<ipc_messages::ServerMessage>()
      .add_message<ipc_messages::ClientMessage>();
}

}  // namespace orvale::plugins::resource_register
