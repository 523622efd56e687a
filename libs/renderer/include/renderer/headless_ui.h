#pragma once

#include <functional>
#include <memory>
#include <vector>

#include <imgui.h>

#include "renderer/error.h"
#include "renderer/ui_context.h"
#include "renderer/ui_input_script.h"

namespace renderer {

// An ImGui context without a window whose pointer and keyboard are driven by a script, one step
// per frame, so tests can click on and type into what the UI draws. With a renderer the frames can
// also be drawn.
class HeadlessUi {
 public:
  static Result<std::unique_ptr<HeadlessUi>> create(ImVec2 display_size = {800.0f, 600.0f},
                                                    Renderer* renderer = nullptr,
                                                    std::vector<float> font_sizes = {});

  UiInputScript& script() { return script_; }
  // Runs one UI frame: applies the next scripted step, calls `build` between ImGui's new frame
  // and its end.
  void frame(const std::function<void()>& build);
  // Frames until the script is done (at least one).
  void run_script(const std::function<void()>& build);

  UiContext& context() { return *context_; }

 private:
  explicit HeadlessUi(std::unique_ptr<UiContext> context) : context_(std::move(context)) {}

  std::unique_ptr<UiContext> context_;
  UiInputScript script_;
};

}  // namespace renderer
