#include "renderer/headless_ui.h"

namespace renderer {

Result<std::unique_ptr<HeadlessUi>> HeadlessUi::create(ImVec2 display_size, Renderer* renderer,
                                                       std::vector<float> font_sizes) {
  auto context = UiContext::create(
      {.renderer = renderer, .display_size = display_size, .font_sizes = std::move(font_sizes)});
  if (!context) return std::unexpected(context.error());
  ImGuiIO& io = (*context)->io();
  // Keys are found at their own index.
  for (int key = 0; key < ImGuiKey_COUNT; ++key) {
    io.KeyMap[key] = key;
  }
  return std::unique_ptr<HeadlessUi>(new HeadlessUi(std::move(*context)));
}

void HeadlessUi::click(ImVec2 position) {
  script_.push_back({.pointer = position});
  script_.push_back({.pointer = position, .pressed = true});
  script_.push_back({.pointer = position});
}

void HeadlessUi::move_pointer(ImVec2 position) {
  script_.push_back({.pointer = position});
}

void HeadlessUi::drag(ImVec2 from, ImVec2 to, int steps) {
  script_.push_back({.pointer = from});
  script_.push_back({.pointer = from, .pressed = true});
  for (int step = 1; step <= steps; ++step) {
    const float t = static_cast<float>(step) / static_cast<float>(steps);
    script_.push_back(
        {.pointer = ImVec2{from.x + (to.x - from.x) * t, from.y + (to.y - from.y) * t},
         .pressed = true});
  }
  script_.push_back({.pointer = to});
}

void HeadlessUi::press_key(ImGuiKey key) {
  script_.push_back({.key_down = key});
  script_.push_back({});
}

void HeadlessUi::type_text(std::string text) {
  script_.push_back({.text = std::move(text)});
}

void HeadlessUi::frame(const std::function<void()>& build) {
  ImGuiIO& io = context_->io();
  InputStep step;
  if (!script_.empty()) {
    step = std::move(script_.front());
    script_.pop_front();
  }
  if (step.pointer) pointer_ = *step.pointer;
  io.MousePos = pointer_;
  io.MouseDown[0] = step.pressed;
  for (int key = 0; key < ImGuiKey_COUNT; ++key) {
    io.KeysDown[key] = step.key_down == key;
  }
  if (!step.text.empty()) io.AddInputCharactersUTF8(step.text.c_str());
  context_->new_frame(1.0f / 60.0f);
  build();
  context_->end_frame();
}

void HeadlessUi::run_script(const std::function<void()>& build) {
  do {
    frame(build);
  } while (!script_done());
}

}  // namespace renderer
