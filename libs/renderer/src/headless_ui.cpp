#include "renderer/headless_ui.h"

namespace renderer {

Result<std::unique_ptr<HeadlessUi>> HeadlessUi::create(ImVec2 display_size, Renderer* renderer) {
  auto context = UiContext::create({.renderer = renderer, .display_size = display_size});
  if (!context) return std::unexpected(context.error());
  return std::unique_ptr<HeadlessUi>(new HeadlessUi(std::move(*context)));
}

void HeadlessUi::click(ImVec2 position) {
  script_.push_back({position, false});
  script_.push_back({position, true});
  script_.push_back({position, false});
}

void HeadlessUi::move_pointer(ImVec2 position) {
  script_.push_back({position, false});
}

void HeadlessUi::frame(const std::function<void()>& build) {
  ImGuiIO& io = context_->io();
  bool pressed = false;
  if (!script_.empty()) {
    pointer_ = script_.front().position;
    pressed = script_.front().pressed;
    script_.pop_front();
  }
  io.MousePos = pointer_;
  io.MouseDown[0] = pressed;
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
