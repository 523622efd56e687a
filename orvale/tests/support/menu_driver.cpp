/*
 * Runs an app's menu frame by frame and turns control paths into pointer and key input. The
 * factories differ in the closure that advances the app; frame() runs that closure while a
 * recording fills controls_, and the lookups and actions read this list. An action therefore needs
 * an earlier frame in which its control was drawn: it takes the position from the list, queues
 * input on the script and runs frames until the script is done.
 */
#include "support/menu_driver.h"

#include <gtest/gtest.h>

#include <imgui_internal.h>

#include "controller_ui/menu_fonts.h"
#include "engine_window/ui.h"
#include "support/x_test_input.h"

namespace orvale::testing {

std::unique_ptr<renderer::UiContext> install_menu_ui_context(engine::App& app,
                                                             renderer::Renderer* renderer) {
  auto made = renderer::UiContext::create(
      controller_ui::menu_ui_options({.renderer = renderer, .display_size = {1920.0f, 1080.0f}}));
  if (!made) {
    ADD_FAILURE() << made.error().message;
    return nullptr;
  }
  // The app gets a raw pointer. Moving the unique_ptr out leaves the context at the same address,
  // but the caller has to keep it alive while the app uses it.
  app.world().insert_main_thread_resource(engine_window::PrimaryUiContext{made->get()});
  return std::move(*made);
}

engine_window::WindowHostOptions menu_window_options() {
  return {.vsync = false, .ui_font_sizes = controller_ui::menu_ui_options().font_sizes};
}

MenuDriver::MenuDriver(std::function<void()> run_frame, renderer::UiInputScript& script,
                       std::unique_ptr<renderer::UiInputScript> owned)
    : run_frame_(std::move(run_frame)), owned_script_(std::move(owned)), script_(&script) {}

MenuDriver MenuDriver::over_context(engine::App& app, renderer::UiContext& ui) {
  auto script = std::make_unique<renderer::UiInputScript>();
  renderer::UiInputScript::map_keys(ui.io());
  // The closure refers to the heap object, whose address stays the same when the unique_ptr moves
  // into the driver.
  renderer::UiInputScript& fed = *script;
  return MenuDriver(
      [&app, &ui, &fed] {
        fed.apply(ui.io());
        app.update();
      },
      fed, std::move(script));
}

// The script stays the host's, so the driver owns none and the host must outlive it.
MenuDriver MenuDriver::over_host(engine::App&, engine_window::OffscreenHost& host) {
  return MenuDriver([&host] { host.frame(); }, host.ui_script(), nullptr);
}

MenuDriver MenuDriver::over_window(engine::App& app, engine_window::WindowHost& host,
                                   const std::string& display) {
  auto script = std::make_unique<renderer::UiInputScript>();
  // Shared because std::function needs a copyable closure and XTestInput cannot be copied; the
  // connection lasts as long as the closure.
  auto x = std::make_shared<XTestInput>(display);
  EXPECT_TRUE(x->open()) << display;
  renderer::UiInputScript& fed = *script;
  return MenuDriver(
      [&app, &host, &fed, x] {
        if (std::optional<renderer::UiInputStep> step = fed.take()) {
          const auto window =
              app.world().query<engine::Entity, engine::With<engine::PrimaryWindow>>().single();
          const renderer::Window* native = window ? host.native(*window) : nullptr;
          const auto [left, top] = native ? native->position() : std::pair{0, 0};
          x->send(*step, left, top);
          host.frame();
        }
        host.frame();
      },
      fed, std::move(script));
}

void MenuDriver::frame() {
  // This ends the life of what find() and control() returned, so look a path up again after each
  // frame.
  controls_.clear();
  controller_ui::ControlRecording recording(controls_);
  run_frame_();
}

void MenuDriver::frames(int count) {
  for (int i = 0; i < count; ++i)
    frame();
}

bool MenuDriver::frames_until_drawn(std::string_view path, int limit) {
  for (int i = 0; i < limit && find(path) == nullptr; ++i)
    frame();
  EXPECT_NE(find(path), nullptr) << path << " not drawn in " << limit << " frames";
  return find(path) != nullptr;
}

void MenuDriver::run_script() {
  while (!script_->done())
    frame();
  frame();
}

const RecordedControl* MenuDriver::find(std::string_view path) const {
  for (const RecordedControl& control : controls_) {
    // When two controls share a path, the one drawn first is taken.
    if (control.path == path) return &control;
  }
  return nullptr;
}

const RecordedControl& MenuDriver::control(std::string_view path) const {
  if (const RecordedControl* found = find(path)) return *found;
  ADD_FAILURE() << "no control " << path << " in the last frame";
  // A static empty control gives the caller a valid reference to go on with after the failure.
  static const RecordedControl none{};
  return none;
}

std::vector<std::string> MenuDriver::labels(controller_ui::ControlKind kind) const {
  std::vector<std::string> found;
  for (const RecordedControl& control : controls_) {
    if (control.kind == kind) found.push_back(control.label);
  }
  return found;
}

ImVec2 MenuDriver::centre_of(std::string_view path) const {
  return control(path).centre();
}

void MenuDriver::scroll_into_view(std::string_view path) {
  ImGuiWindow* body = nullptr;
  for (ImGuiWindow* window : GImGui->Windows) {
    if (std::string_view(window->Name).find("/page_body_") != std::string_view::npos) body = window;
  }
  ASSERT_NE(body, nullptr) << "no page drawn";
  const RecordedControl& shown = control(path);
  const ImRect view = body->InnerRect;
  if (shown.min.y >= view.Min.y && shown.max.y <= view.Max.y) return;
  // With a scroll of 100, a view top of 200 and a control top of 900, the target is 100 + 900 -
  // 200 - 20 = 780, which puts the control 20 pixels below the view's top.
  ImGui::SetScrollY(body, body->Scroll.y + shown.min.y - view.Min.y - 20.0f);
  frames(2);
}

void MenuDriver::click(std::string_view path, renderer::UiModifiers modifiers) {
  script_->click(centre_of(path), modifiers);
  run_script();
}

void MenuDriver::drag(std::string_view path, ImVec2 by, int steps) {
  const ImVec2 from = centre_of(path);
  script_->drag(from, {from.x + by.x, from.y + by.y}, steps);
  run_script();
}

void MenuDriver::hold(std::string_view path, int frames) {
  script_->hold(centre_of(path), frames);
  run_script();
}

bool MenuDriver::choose(std::string_view path, std::string_view text) {
  click(path);
  for (const RecordedControl& entry : controls_) {
    if (entry.kind != controller_ui::ControlKind::DropDownEntry || entry.label != text) continue;
    // Near the entry's lower edge: the list's first entry can overlap the drop-down's own box,
    // which would take a press there.
    script_->click({entry.centre().x, entry.max.y - 3.0f});
    // These frames refill controls_, which leaves `entry` and the loop's iterators dangling, so
    // the method returns without touching them again.
    run_script();
    return true;
  }
  return false;
}

void MenuDriver::type_into(std::string_view path, std::string_view text) {
  script_->click(centre_of(path), {.ctrl = true});
  script_->type_text(std::string(text));
  script_->press_key(ImGuiKey_Enter);
  run_script();
}

}  // namespace orvale::testing
