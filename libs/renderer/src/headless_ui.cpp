/*
 * Runs a UI without a window: each frame applies scripted input, opens the UI frame, runs the
 * caller's build code and closes it.
 */
#include "renderer/headless_ui.h"

namespace renderer {

Result<std::unique_ptr<HeadlessUi>> HeadlessUi::create(ImVec2 display_size, Renderer* renderer,
                                                       std::vector<float> font_sizes) {
  auto context = UiContext::create(
      {.renderer = renderer, .display_size = display_size, .font_sizes = std::move(font_sizes)});
  if (!context) return std::unexpected(context.error());
  UiInputScript::map_keys((*context)->io());
  return std::unique_ptr<HeadlessUi>(new HeadlessUi(std::move(*context)));
}

void HeadlessUi::frame(const std::function<void()>& build) {
  script_.apply(context_->io());
  // The fixed time step gives UI animation the same timing on every run, however long a frame
  // takes.
  context_->new_frame(1.0f / 60.0f);
  build();
  context_->end_frame();
}

void HeadlessUi::run_script(const std::function<void()>& build) {
  // Tests the script after the frame, so an empty script still gets one frame.
  do {
    frame(build);
  } while (!script_.done());
}

}  // namespace renderer
