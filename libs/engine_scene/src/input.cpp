/*
 * Turns the input messages that arrived since the last run into state that other systems can poll.
 * `update_input` runs in PreUpdate, replaying button messages in order and summing motion and
 * scroll into one delta each.
 */
#include "engine_scene/input.h"

#include "engine/app.h"

namespace engine {

namespace {

template <class T>
void apply(ButtonInput<T>& buttons, T button, ButtonState state) {
  if (state == ButtonState::pressed) {
    buttons.press(button);
  } else {
    buttons.release(button);
  }
}

void update_input(ResMut<ButtonInput<KeyboardKey>> keys, ResMut<ButtonInput<MouseButton>> buttons,
                  ResMut<AccumulatedMouseMotion> motion, ResMut<AccumulatedMouseScroll> scroll,
                  MessageReader<KeyboardInput> key_events,
                  MessageReader<MouseButtonInput> button_events,
                  MessageReader<MouseMotion> motion_events,
                  MessageReader<MouseWheel> wheel_events) {
  // Clearing comes before the replay; the other way round, the presses and releases just read
  // would be wiped before another system saw them.
  keys->clear();
  buttons->clear();
  for (const KeyboardInput& event : key_events.read())
    apply(*keys, event.key, event.state);
  for (const MouseButtonInput& event : button_events.read()) {
    apply(*buttons, event.button, event.state);
  }
  // Reset even when no message came, so a mouse at rest reads zero. Movements of (2, 0) and (3, 1)
  // add up to (5, 1).
  motion->delta = {0, 0};
  for (const MouseMotion& event : motion_events.read())
    motion->delta += event.delta;
  scroll->delta = {0, 0};
  for (const MouseWheel& event : wheel_events.read()) {
    scroll->delta += event.delta;
    scroll->unit = event.unit;
  }
}

}  // namespace

void InputPlugin::build(App& app) const {
  app.init_resource<ButtonInput<KeyboardKey>>()
      .init_resource<ButtonInput<MouseButton>>()
      .init_resource<AccumulatedMouseMotion>()
      .init_resource<AccumulatedMouseScroll>()
      .add_message<KeyboardInput>()
      .add_message<MouseButtonInput>()
      .add_message<MouseMotion>()
      .add_message<MouseWheel>()
      .add_message<PinchGesture>()
      .add_systems(PreUpdate, fn<update_input>.in_set(InputSystems));
}

}  // namespace engine
