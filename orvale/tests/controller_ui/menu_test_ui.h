#pragma once

// A headless UI with the menu's fonts and theme whose frames record every control drawn.

#include <functional>
#include <memory>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "controller_ui/menu_controls.h"
#include "controller_ui/menu_fonts.h"
#include "controller_ui/menu_theme.h"
#include "renderer/headless_ui.h"

namespace orvale::controller_ui::testing {

class MenuTestUi {
 public:
  explicit MenuTestUi(ImVec2 display_size = {1280.0f, 720.0f},
                      renderer::Renderer* renderer = nullptr) {
    auto sizes = menu_ui_options().font_sizes;
    auto made = renderer::HeadlessUi::create(display_size, renderer, sizes);
    if (!made) {
      ADD_FAILURE() << made.error().message;
      return;
    }
    ui_ = std::move(*made);
    auto found = UiFonts::of(ui_->context());
    if (!found) {
      ADD_FAILURE() << found.error();
      return;
    }
    fonts_ = *found;
  }

  renderer::HeadlessUi& ui() { return *ui_; }
  ImGuiIO& io() { return ui_->context().io(); }
  const UiFonts& fonts() const { return fonts_; }

  // One frame of `build` in a fixed window (unless `in_window` is false).
  void frame(const std::function<void()>& build, bool in_window = true) {
    ui_->frame([&] { draw(build, in_window); });
  }
  void run_script(const std::function<void()>& build, bool in_window = true) {
    ui_->run_script([&] { draw(build, in_window); });
  }

  // The controls of the last frame.
  const std::vector<RecordedControl>& controls() const { return controls_; }
  const RecordedControl& control(std::string_view path) const {
    for (const RecordedControl& control : controls_) {
      if (control.path == path) return control;
    }
    ADD_FAILURE() << "no control " << path;
    static const RecordedControl none{};
    return none;
  }

 private:
  void draw(const std::function<void()>& build, bool in_window) {
    controls_.clear();
    ControlRecording recording(controls_);
    install_menu_theme(fonts_);
    if (in_window) {
      ImGui::SetNextWindowPos({10.0f, 10.0f});
      ImGui::SetNextWindowSize({600.0f, 600.0f});
      ImGui::Begin("test page", nullptr, ImGuiWindowFlags_NoDecoration);
    }
    build();
    if (in_window) ImGui::End();
  }

  std::unique_ptr<renderer::HeadlessUi> ui_;
  UiFonts fonts_;
  std::vector<RecordedControl> controls_;
};

}  // namespace orvale::controller_ui::testing
