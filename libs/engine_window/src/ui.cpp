/*
 * Runs one ImGui frame for the primary window around the UiPass schedule, publishes which input
 * the UI claims, and requests redraws when the drawn result changes. The change is found by
 * hashing the draw data and comparing it with the hash kept in RedrawRequests. The pointer shape
 * is a separate query that the window host makes when it syncs its windows.
 */
#include "engine_window/ui.h"

#include <imgui.h>

#include <span>

#include "engine_window/redraw.h"
#include "engine_window/screen_text.h"
#include "signature.h"

namespace engine_window {
namespace {

// What the UI frame draws: every list's vertices, indices and commands, and its windows.
std::uint64_t ui_signature(const ImDrawData& data, int windows) {
  Signature signature;
  signature.add(windows);
  for (int i = 0; i < data.CmdListsCount; ++i) {
    const ImDrawList& list = *data.CmdLists[i];
    signature.add_bytes(std::as_bytes(std::span(list.VtxBuffer.Data, list.VtxBuffer.Size)));
    signature.add_bytes(std::as_bytes(std::span(list.IdxBuffer.Data, list.IdxBuffer.Size)));
    for (const ImDrawCmd& command : list.CmdBuffer) {
      // The fields are added one by one instead of the whole command, so padding bytes and fields
      // not listed here cannot make two equal frames hash differently.
      signature.add(command.ClipRect);
      signature.add(command.TextureId);
      signature.add(command.VtxOffset);
      signature.add(command.IdxOffset);
      signature.add(command.ElemCount);
    }
  }
  return signature.value();
}

}  // namespace

void run_ui_pass(engine::World& world) {
  auto* primary = world.get_main_thread_resource_mut<PrimaryUiContext>();
  // Without a context UiPass is not run from here, so its systems can call ImGui without checking
  // for one.
  if (primary == nullptr || primary->context == nullptr) return;
  renderer::UiContext& ui = *primary->context;
  const auto* time = world.get_resource<engine::Time>();
  ui.new_frame(time != nullptr ? time->delta_secs() : 0.0f);
  world.run_schedule(engine::UiPass);
  const ImGuiIO& io = ImGui::GetIO();
  // Read before end_frame, because the hover, active item and popup queries refer to the frame
  // still being built.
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
  // Has to come before GetDrawData, which gives the result of a finished frame.
  ui.end_frame();
  if (auto* requests = world.get_resource_mut<RedrawRequests>()) {
    const ImDrawData* drawn = ImGui::GetDrawData();
    // A window that sizes itself is hidden in its first frame: begun, it counts all the same.
    const std::uint64_t signature =
        drawn != nullptr ? ui_signature(*drawn, io.MetricsActiveWindows) : 0;
    // A changed UI is drawn, and may go on changing (a window appearing, a fade).
    if (signature != requests->ui_signature) {
      // With signatures A, B, B on three passes, the second pass makes both requests and the third
      // makes none, so a UI that has settled stops asking for frames.
      requests->request();
      requests->request_next_update();
      requests->ui_signature = signature;
    }
  }
}

std::optional<renderer::CursorIcon> ui_cursor(const renderer::UiContext& ui) {
  // An empty result means the UI makes no claim on the pointer, which is different from asking for
  // an arrow.
  if (!ui.wants_pointer()) return std::nullopt;
  // ImGui works on one global current context; the previous one is put back so that the caller's
  // ImGui calls are unaffected.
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
    // Also covers shapes with no counterpart here, and ImGuiMouseCursor_None.
    default:
      return renderer::CursorIcon::Arrow;
  }
}

void UiPlugin::build(engine::App& app) const {
  // UiPass is a schedule of its own, run by run_ui_pass from within PostUpdate, so its systems
  // find the ImGui frame already open.
  app.add_schedule(engine::UiPass)
      .configure_sets(engine::PostUpdate, UiPassSystems.before(engine::AssetEvents))
      .add_systems(engine::PostUpdate, engine::fn<run_ui_pass>.in_set(UiPassSystems))
      .add_systems(engine::UiPass, engine::fn<draw_screen_texts>);
}

}  // namespace engine_window
