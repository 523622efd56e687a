/*
 * Turns scripted gestures into a queue of per-frame input steps and feeds them to ImGui. Each
 * gesture appends steps, and apply() uses up one per frame, so gestures play in the order they
 * were queued. map_keys() must have run on the same ImGuiIO for key steps to register.
 */
#include "renderer/ui_input_script.h"

namespace renderer {

void UiInputScript::map_keys(ImGuiIO& io) {
  for (int key = 0; key < ImGuiKey_COUNT; ++key) {
    // The identity mapping lets apply() index KeysDown by ImGuiKey directly.
    io.KeyMap[key] = key;
  }
}

void UiInputScript::click(ImVec2 position, UiModifiers modifiers) {
  push({.pointer = position, .modifiers = modifiers});
  // ImGui detects a click from button changes between frames, so hover, press and release each get
  // a frame.
  push({.pointer = position, .pressed = true, .modifiers = modifiers});
  push({.pointer = position, .modifiers = modifiers});
}

void UiInputScript::move_pointer(ImVec2 position) {
  push({.pointer = position});
}

void UiInputScript::drag(ImVec2 from, ImVec2 to, int steps) {
  push({.pointer = from});
  push({.pointer = from, .pressed = true});
  for (int step = 1; step <= steps; ++step) {
    // With 4 steps from x = 0 to x = 100 the pointer visits 25, 50, 75 and 100, then releases at
    // 100.
    const float t = static_cast<float>(step) / static_cast<float>(steps);
    push({.pointer = ImVec2{from.x + (to.x - from.x) * t, from.y + (to.y - from.y) * t},
          .pressed = true});
  }
  push({.pointer = to});
}

void UiInputScript::hold(ImVec2 position, int frames) {
  push({.pointer = position});
  for (int frame = 0; frame < frames; ++frame)
    push({.pointer = position, .pressed = true});
  push({.pointer = position});
}

void UiInputScript::press_key(ImGuiKey key) {
  push({.key_down = key});
  push({});
}

void UiInputScript::type_text(std::string text) {
  push({.text = std::move(text)});
}

std::optional<UiInputStep> UiInputScript::take() {
  if (steps_.empty()) return std::nullopt;
  UiInputStep step = std::move(steps_.front());
  steps_.pop_front();
  return step;
}

void UiInputScript::apply(ImGuiIO& io) {
  // With an empty queue a default step is applied, and the pointer stays where the last step put
  // it.
  UiInputStep step = take().value_or(UiInputStep{});
  if (step.pointer) pointer_ = *step.pointer;
  io.MousePos = pointer_;
  io.MouseDown[0] = step.pressed;
  io.KeyCtrl = step.modifiers.ctrl;
  for (int key = 0; key < ImGuiKey_COUNT; ++key) {
    io.KeysDown[key] = step.key_down == key;
  }
  if (!step.text.empty()) io.AddInputCharactersUTF8(step.text.c_str());
}

}  // namespace renderer
