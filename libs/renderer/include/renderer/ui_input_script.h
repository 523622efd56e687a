#pragma once

// Pointer and keyboard input for a UI without a window, queued as steps and applied one step a
// frame, so tests can click on, drag, hold and type into what the UI draws. `HeadlessUi` and the
// engine's offscreen host each apply one before every UI frame.
//
//   script.click({70, 70});          // three frames: move, press, release
//   script.click(field, {.ctrl = true});
//   script.type_text("2.5");
//   script.press_key(ImGuiKey_Enter);

#include <deque>
#include <optional>
#include <string>

#include <imgui.h>

namespace renderer {

struct UiModifiers {
  bool ctrl = false;
};

// What the scripted input looks like during one frame.
struct UiInputStep {
  std::optional<ImVec2> pointer;  // unset: where it was
  bool pressed = false;           // the left button
  UiModifiers modifiers;
  std::optional<ImGuiKey> key_down;
  std::string text;
};

class UiInputScript {
 public:
  // Keys are found at their own index, as the steps name them.
  static void map_keys(ImGuiIO& io);

  // A left click at `position`: the pointer moves there, presses and releases, over three frames.
  void click(ImVec2 position, UiModifiers modifiers = {});
  void move_pointer(ImVec2 position);
  // A left-button drag: a press at `from`, `steps` frames moving evenly to `to` with the button
  // held, and the release there.
  void drag(ImVec2 from, ImVec2 to, int steps);
  // The left button pressed at `position` and held for `frames` frames, then released.
  void hold(ImVec2 position, int frames);
  // A key pressed in one frame and released in the next (ImGuiKey_Enter and so on).
  void press_key(ImGuiKey key);
  // Typed text, delivered in one frame.
  void type_text(std::string text);
  void push(UiInputStep step) { steps_.push_back(std::move(step)); }

  // The next step, taken out (none when the script is done), for hosts that deliver it another
  // way than through ImGuiIO.
  std::optional<UiInputStep> take();
  // Sets the input of the coming frame from the next step; without one the pointer stays and
  // nothing is pressed.
  void apply(ImGuiIO& io);
  bool done() const { return steps_.empty(); }
  ImVec2 pointer() const { return pointer_; }

 private:
  std::deque<UiInputStep> steps_;
  ImVec2 pointer_{-1.0f, -1.0f};  // off the display until a step moves it
};

}  // namespace renderer
