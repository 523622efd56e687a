#include "data/remote_keyboard_input.h"

#include "input_keys/keyboard_key.h"
#include "logging/print_line.h"

namespace orvale::data {

void RemoteKeyboardInput::record(std::string_view name, bool pressed) {
  const std::optional<engine::KeyboardKey> key = input_keys::key_from_name(name);
  if (!key) {
    logging::print_line(fmt::format("Unknown remote keyboard key: {}", name));
    return;
  }
  const bool changed = pressed ? held.insert(*key).second : held.erase(*key) > 0;
  if (changed) pending.emplace_back(*key, pressed);
}

void apply_remote_keyboard_input(engine::ResMut<RemoteKeyboardInput> remote,
                                 engine::ResMut<engine::ButtonInput<engine::KeyboardKey>> keys) {
  if (remote->pending.empty()) return;
  for (const auto& [key, pressed] : remote->pending) {
    if (pressed) {
      keys->press(key);
    } else {
      keys->release(key);
    }
  }
  remote->pending.clear();
}

}  // namespace orvale::data
