#include "plugins/hotkeys/hotkey_plugin.h"

#include <algorithm>
#include <set>

#include <fmt/format.h>

#include "data/conditions.h"
#include "logging/log_target.h"
#include "logging/print_line.h"
#include "plugins/hotkeys/key_bindings_page.h"

namespace orvale::plugins::hotkeys {
namespace {

using common_kvo::HotKeyAction;

bool same_keys(const std::vector<input_keys::KeyboardKey>& combination,
               const std::vector<input_keys::KeyboardKey>& held) {
  return std::set(combination.begin(), combination.end()) == std::set(held.begin(), held.end());
}

void back_to_orvale(engine::Query<engine::Window&, engine::With<engine::PrimaryWindow>>& primary) {
  auto window = primary.single();
  if (!window) return;
  engine::Window& engine_window = *window;
  const glm::vec2 center{engine_window.resolution.width() / 2.0f,
                         engine_window.resolution.height() / 2.0f};
  logging::print_line(fmt::format("Center: [{}, {}]", center.x, center.y));
  engine_window.cursor_warp = center;
  engine_window.focus_requested = true;
}

}  // namespace

void HotkeyPlugin::build(engine::App& app) const {
  app.add_systems(engine::Startup, engine::fn<init_hotkeys>)
      .add_systems(engine::Update, engine::chain(engine::fn<listen_for_hotkeys>,
                                                 engine::fn<hot_key_system>.run_if(engine::not_(
                                                     engine::fn<data::should_block_input>)))
                                       .run_if(engine::resource_exists<HotkeysManager>()))
      .add_systems(engine::Last, engine::fn<stop_input_hooks>);
}

void HotkeyPlugin::finish(engine::App& app) const {
  controller_ui::give_menu_key_bindings_page(app);
}

void init_hotkeys(engine::Commands commands,
                  std::optional<engine::Res<engine_window::RedrawWake>> wake) {
  static spdlog::logger& log = logging::log_target("orvale::plugins::hotkeys");
  auto [sender, receiver] = concurrency::make_unbounded_channel<CapturedInput>();
  // Each press and release wakes a frame loop that sleeps.
  if (wake) receiver.on_send([signal = (*wake)->signal] { signal->wake(); });
  commands.insert_resource(HotkeysManager{std::move(receiver)});
  log.info("Starting to listen for middle button clicks");
  commands.insert_resource(InputHookThread{input_hooks::InputHookListener(
      [sender = std::move(sender)](const input_hooks::HookEvent& event) mutable {
        send_captured_input_event(event, sender);
      })});
}

void listen_for_hotkeys(
    engine::Res<persistent_resources::Persistent<persistent_resources::GlobalHotKeys>> hotkeys,
    engine::ResMut<HotkeysManager> manager, engine::MessageWriter<data::HotKeyEvent> fired,
    engine::Local<HeldKeys> held,
    std::optional<engine::Res<engine_window::UiInputCapture>> ui_capture,
    std::optional<engine::Res<data::UiState>> ui_state) {
  const bool blocked = data::should_block_input(ui_capture, ui_state);
  const persistent_resources::GlobalHotKeys& table = hotkeys->get();
  std::vector<input_keys::KeyboardKey>& keys = held->keys;
  while (auto captured = manager->receiver.try_recv()) {
    const bool released = captured->state == CapturedInput::State::Released;
    if (const auto* button = std::get_if<input_keys::HookMouseButton>(&captured->input)) {
      if (released || blocked) continue;
      for (const auto& [action, shortcut] : table.mouse_shortcuts) {
        if (shortcut == *button) fired.write(data::HotKeyEvent{action});
      }
      continue;
    }
    const input_keys::KeyboardKey key = std::get<input_keys::KeyboardKey>(captured->input);
    if (released) {
      std::erase(keys, key);
      continue;
    }
    if (std::ranges::find(keys, key) != keys.end()) continue;
    keys.push_back(key);
    if (blocked) continue;
    for (const auto& [action, combination] : table.hotkeys) {
      if (combination && same_keys(*combination, keys)) fired.write(data::HotKeyEvent{action});
    }
  }
}

void hot_key_system(
    engine::MessageReader<data::HotKeyEvent> events,
    engine::Query<engine::Window&, engine::With<engine::PrimaryWindow>> primary,
    engine::MessageWriter<ipc_messages::ClientMessage> client,
    std::optional<
        engine::ResMut<persistent_resources::Persistent<common_kvo::GlassStatePersistent>>>
        glass_state) {
  for (const data::HotKeyEvent& event : events.read()) {
    switch (event.action) {
      case HotKeyAction::BackToOrvale:
        logging::print_line("Hotkey: Back to Orvale");
        back_to_orvale(primary);
        break;
      case HotKeyAction::BringAppToCurrentDisplay:
        logging::print_line("Hotkey: Bring app to current display");
        client.write(ipc_messages::client_message::BringAppToCurrentDisplay{});
        break;
      case HotKeyAction::Recenter:
        logging::print_line("Hotkey: Recenter");
        break;
      case HotKeyAction::TogglePause3dof:
        logging::print_line("Hotkey: Toggle 3DOF tracking");
        if (glass_state) {
          // A failed save is dropped: the state in memory is flipped all the same.
          (void)(*glass_state)->update([](common_kvo::GlassStatePersistent& state) {
            state.pause_3dof = !state.pause_3dof;
          });
        }
        break;
    }
  }
}

void stop_input_hooks(engine::MessageReader<engine::AppExit> exits,
                      std::optional<engine::ResMut<InputHookThread>> thread) {
  if (exits.is_empty()) return;
  exits.clear();
  if (thread) (*thread)->listener.stop();
}

}  // namespace orvale::plugins::hotkeys
