#pragma once

// Global hotkeys: the listening thread hands every key and button of the desktop to the capture
// channel; each frame the waiting inputs are matched against "global_keybindings" and the fired
// actions become HotKeyEvent messages, which are then carried out (whatever sent them).

#include <optional>
#include <vector>

#include "common_kvo/glass_state.h"
#include "concurrency/channel.h"
#include "data/triggers.h"
#include "data/ui_state.h"
#include "engine/engine.h"
#include "engine_scene/scene.h"
#include "engine_window/redraw.h"
#include "engine_window/ui.h"
#include "input_hooks/input_listener.h"
#include "ipc_messages/client_message.h"
#include "persistent_resources/global_hotkeys.h"
#include "persistent_resources/persistent.h"
#include "plugins/hotkeys/captured_input.h"

namespace orvale::plugins::hotkeys {

// The receiving end of the capture channel; nothing is matched without it.
struct HotkeysManager {
  concurrency::Receiver<CapturedInput> receiver;
};

// The listening thread, joined when the exit is prepared or the resource goes.
struct InputHookThread {
  input_hooks::InputHookListener listener;
};

// The keys down now, in press order, each once.
struct HeldKeys {
  std::vector<input_keys::KeyboardKey> keys;
};

struct HotkeyPlugin {
  void build(engine::App& app) const;
  // Gives the menu the key bindings page.
  void finish(engine::App& app) const;
};

// Startup: the channel, HotkeysManager and the listening thread.
void init_hotkeys(engine::Commands commands,
                  std::optional<engine::Res<engine_window::RedrawWake>> wake);

// Update: a combination fires at the press that completes it with no other key held; a mouse
// shortcut at every press of its button. While the in-engine UI takes the input
// (`should_block_input`) the inputs are followed but fire nothing, then or later.
void listen_for_hotkeys(
    engine::Res<persistent_resources::Persistent<persistent_resources::GlobalHotKeys>> hotkeys,
    engine::ResMut<HotkeysManager> manager, engine::MessageWriter<data::HotKeyEvent> fired,
    engine::Local<HeldKeys> held,
    std::optional<engine::Res<engine_window::UiInputCapture>> ui_capture,
    std::optional<engine::Res<data::UiState>> ui_state);

// Update, after the matching: prints each action and carries out those of this plugin.
void hot_key_system(
    engine::MessageReader<data::HotKeyEvent> events,
    engine::Query<engine::Window&, engine::With<engine::PrimaryWindow>> primary,
    engine::MessageWriter<ipc_messages::ClientMessage> client,
    std::optional<
        engine::ResMut<persistent_resources::Persistent<common_kvo::GlassStatePersistent>>>
        glass_state);

// Last: joins the listening thread once an exit is asked for.
void stop_input_hooks(engine::MessageReader<engine::AppExit> exits,
                      std::optional<engine::ResMut<InputHookThread>> thread);

}  // namespace orvale::plugins::hotkeys
