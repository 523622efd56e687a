#pragma once

// Drives the menu of an app by the paths of its controls ("Beach/Scale", "🚪 Exit"): every frame
// records each control drawn (path, label, kind, rectangle, shown text), and clicks, drags,
// holds and typing are queued on a `UiInputScript` that is applied before each frame, by the
// offscreen host or, over a bare UI context, by the driver itself.
//
//   MenuDriver menu = MenuDriver::over_context(app, *ui);
//   menu.frame();
//   menu.click("⚙");
//   menu.type_into("Beach/Scale", "2.5");

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "controller_ui/menu_controls.h"
#include "controller_ui/menu_fonts.h"
#include "engine/app.h"
#include "engine_window/offscreen_runner.h"
#include "engine_window/window_runner.h"
#include "renderer/ui_context.h"
#include "renderer/ui_input_script.h"

namespace orvale::testing {

using controller_ui::RecordedControl;

// A UI context with the menu's fonts on a 1920x1080 display, made the app's primary one; null,
// with the test failed, when it cannot be made. With a renderer it can also be drawn.
std::unique_ptr<renderer::UiContext> install_menu_ui_context(
    engine::App& app, renderer::Renderer* renderer = nullptr);

// A real window's host options for the menu: no vsync, the menu's fonts.
engine_window::WindowHostOptions menu_window_options();

class MenuDriver {
 public:
  // An app whose UI context has no host: the driver feeds the context's input.
  static MenuDriver over_context(engine::App& app, renderer::UiContext& ui);
  // An app drawn by an offscreen host, which feeds its UI from its own script.
  static MenuDriver over_host(engine::App& app, engine_window::OffscreenHost& host);
  // An app in a real window on the X server `display`: each step goes there by XTest, then two
  // frames run, so the window has the events before the next step.
  static MenuDriver over_window(engine::App& app, engine_window::WindowHost& host,
                                const std::string& display);

  renderer::UiInputScript& script() { return *script_; }

  // One frame; the controls drawn in it replace the recorded ones.
  void frame();
  void frames(int count);
  // Frames until a control is drawn under `path` (a window's first frames can take long), at
  // most `limit`; false, with the test failed, when none is.
  bool frames_until_drawn(std::string_view path, int limit = 600);
  // Frames until the script is done, then one more, so the outcome of the last step is drawn.
  void run_script();

  const std::vector<RecordedControl>& controls() const { return controls_; }
  // The control drawn under `path` in the last frame, or null.
  const RecordedControl* find(std::string_view path) const;
  // The same; a missing one fails the test.
  const RecordedControl& control(std::string_view path) const;
  // The labels of the controls of one kind, in drawing order.
  std::vector<std::string> labels(controller_ui::ControlKind kind) const;

  // Scrolls the page of the centre window until the control under `path` is wholly in view, and
  // draws two frames.
  void scroll_into_view(std::string_view path);

  // Each acts on the control drawn under `path` in the last frame and runs the script.
  void click(std::string_view path, renderer::UiModifiers modifiers = {});
  void drag(std::string_view path, ImVec2 by, int steps);
  void hold(std::string_view path, int frames);
  // Opens the drop-down under `path` and clicks its entry `text`; false, with the list left open,
  // when it has none.
  bool choose(std::string_view path, std::string_view text);
  // Ctrl+click turns a slider into a field: `text` is typed there and Enter pressed.
  void type_into(std::string_view path, std::string_view text);

 private:
  MenuDriver(std::function<void()> run_frame, renderer::UiInputScript& script,
             std::unique_ptr<renderer::UiInputScript> owned);
  ImVec2 centre_of(std::string_view path) const;

  std::function<void()> run_frame_;
  std::unique_ptr<renderer::UiInputScript> owned_script_;
  renderer::UiInputScript* script_;
  std::vector<RecordedControl> controls_;
};

}  // namespace orvale::testing
