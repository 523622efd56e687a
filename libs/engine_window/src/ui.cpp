#include "engine_window/ui.h"

#include <imgui.h>

#include "engine_window/screen_text.h"

namespace engine_window {

void run_ui_pass(engine::World& world) {
  auto* primary = world.get_main_thread_resource_mut<PrimaryUiContext>();
  if (primary == nullptr || primary->context == nullptr) return;
  renderer::UiContext& ui = *primary->context;
  const auto* time = world.get_resource<engine::Time>();
  ui.new_frame(time != nullptr ? time->delta_secs() : 0.0f);
  world.run_schedule(engine::UiPass);
  const ImGuiIO& io = ImGui::GetIO();
  const UiInputCapture capture{
      .pointer_over_area = ImGui::IsWindowHovered(ImGuiHoveredFlags_AnyWindow),
      .wants_pointer_input = io.WantCaptureMouse,
      .using_pointer = ImGui::IsAnyItemActive(),
      .wants_keyboard_input = io.WantCaptureKeyboard,
      .context_menu_open =
          ImGui::IsPopupOpen("", ImGuiPopupFlags_AnyPopupId | ImGuiPopupFlags_AnyPopupLevel),
  };
  if (auto* published = world.get_resource_mut<UiInputCapture>()) {
    *published = capture;
  } else {
    world.insert_resource(capture);
  }
  ui.end_frame();
}

std::optional<renderer::CursorIcon> ui_cursor(const renderer::UiContext& ui) {
  if (!ui.wants_pointer()) return std::nullopt;
  ImGuiContext* previous = ImGui::GetCurrentContext();
  ImGui::SetCurrentContext(ui.imgui());
  const ImGuiMouseCursor cursor = ImGui::GetMouseCursor();
  ImGui::SetCurrentContext(previous);
  switch (cursor) {
    case ImGuiMouseCursor_TextInput:
      return renderer::CursorIcon::Text;
    case ImGuiMouseCursor_ResizeNS:
      return renderer::CursorIcon::ResizeVertical;
    case ImGuiMouseCursor_ResizeEW:
      return renderer::CursorIcon::ResizeHorizontal;
    case ImGuiMouseCursor_Hand:
      return renderer::CursorIcon::Hand;
    case ImGuiMouseCursor_ResizeAll:
      return renderer::CursorIcon::Crosshair;
    default:
      return renderer::CursorIcon::Arrow;
  }
}

void UiPlugin::build(engine::App& app) const {
  app.add_schedule(engine::UiPass)
      .configure_sets(engine::PostUpdate, UiPassSystems.before(engine::AssetEvents))
      .add_systems(engine::PostUpdate, engine::fn<run_ui_pass>.in_set(UiPassSystems))
      .add_systems(engine::UiPass, engine::fn<draw_screen_texts>);
}

}  // namespace engine_window
