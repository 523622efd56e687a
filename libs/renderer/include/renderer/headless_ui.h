#pragma once

#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <imgui.h>

#include "renderer/error.h"
#include "renderer/ui_context.h"

namespace renderer {

// An ImGui context without a window whose pointer and keyboard are driven by a script, one step
// per frame, so tests can click on and type into what the UI draws. With a renderer the frames can
// also be drawn.
class HeadlessUi {
 public:
  static Result<std::unique_ptr<HeadlessUi>> create(ImVec2 display_size = {800.0f, 600.0f},
                                                    Renderer* renderer = nullptr,
                                                    std::vector<float> font_sizes = {});

  // Queues a left click at `position`: the pointer moves there, presses and releases, over
  // three frames.
  void click(ImVec2 position);
  void move_pointer(ImVec2 position);
  // Queues a left-button drag: a press at `from`, `steps` frames moving evenly to `to` with the
  // button held, and the release there.
  void drag(ImVec2 from, ImVec2 to, int steps);
  // Queues a key pressed in one frame and released in the next (ImGuiKey_Enter and so on).
  void press_key(ImGuiKey key);
  // Queues typed text, delivered in one frame.
  void type_text(std::string text);
  // Runs one UI frame: applies the next scripted step, calls `build` between ImGui's new frame
  // and its end.
  void frame(const std::function<void()>& build);
  // Frames until the script is done (at least one).
  void run_script(const std::function<void()>& build);
  bool script_done() const { return script_.empty(); }

  UiContext& context() { return *context_; }

 private:
  // What the scripted input looks like during one frame.
  struct InputStep {
    std::optional<ImVec2> pointer;  // unset: where it was
    bool pressed = false;
    std::optional<ImGuiKey> key_down;
    std::string text;
  };
  explicit HeadlessUi(std::unique_ptr<UiContext> context) : context_(std::move(context)) {}

  std::unique_ptr<UiContext> context_;
  std::deque<InputStep> script_;
  ImVec2 pointer_{-1.0f, -1.0f};  // off the display until the script moves it
};

}  // namespace renderer
