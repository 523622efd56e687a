#include "plugins/rendering_window_manager/display_page.h"

#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <utility>

#include <fmt/format.h>
#include <imgui.h>

#include "common_kvo/orvale_display_setup.h"
#include "controller_ui/menu_controls.h"
#include "controller_ui/menu_scope.h"
#include "data/curved_panel_mesh.h"
#include "data/triggers.h"
#include "plugins/hotkeys/binding_labels.h"
#include "plugins/rendering_window_manager/display_layout_rows.h"
#include "renderer/ui_font.h"

namespace orvale::controller_ui {
namespace {

using persistent_resources::InputControllerAction;

GpuPanelMaterial* material_of(const DisplayPanelRow& panel,
                              engine::Assets<GpuPanelMaterial>& materials) {
  return panel.material != nullptr ? materials.get_mut(panel.material->material) : nullptr;
}

const GpuPanelMaterial* material_of(const DisplayPanelRow& panel,
                                    const engine::Assets<GpuPanelMaterial>& materials) {
  return panel.material != nullptr ? materials.get(panel.material->material) : nullptr;
}

// Fetched for writing, so the renderer rebuilds its binding.
void set_corner_radius(const DisplayPanelRow& panel, engine::Assets<GpuPanelMaterial>& materials,
                       float radius) {
  GpuPanelMaterial* material = material_of(panel, materials);
  if (material == nullptr) return;
  material->params.corner_radius = radius;
  material->params.aspect = plugins::gpu_panel_material::panel_aspect(panel.info.panel_size);
}

float mean_corner_radius(std::span<const DisplayPanelRow> panels,
                         const engine::Assets<GpuPanelMaterial>& materials) {
  float sum = 0.0f;
  int count = 0;
  for (const DisplayPanelRow& panel : panels) {
    if (const GpuPanelMaterial* material = material_of(panel, materials)) {
      sum += material->params.corner_radius;
      ++count;
    }
  }
  return count > 0 ? sum / static_cast<float>(count) : common_kvo::kDefaultCornerRadius;
}

void all_panels_corner_radius(DisplayPageInputs& page) {
  float radius = mean_corner_radius(page.panels, page.materials);
  if (menu_slider("Corner Radius (all displays)", radius, 0.0f, 0.25f, 3).changed) {
    for (const DisplayPanelRow& panel : page.panels)
      set_corner_radius(panel, page.materials, radius);
  }
  label("Corner radius in panel-space fraction. 0.0 = square corners.");
  separator();
}

// A section whose open state is kept under `state_key`, so the sections of panels with one title
// open and close together, while the header's id is under the open scopes, like its controls'.
void section_shared_by_title(std::string_view title, ImGuiID state_key,
                             const std::function<void()>& contents) {
  ImGuiStorage* storage = ImGui::GetStateStorage();
  const bool was_open = storage->GetBool(state_key, false);
  ImGui::SetNextItemOpen(was_open, ImGuiCond_Always);
  const std::string shown = renderer::ui_text(title);
  const bool open = ImGui::CollapsingHeader(shown.c_str());
  detail::record_item(ControlKind::Section, title, std::string(title));
  if (open != was_open) storage->SetBool(state_key, open);
  if (open) contents();
}

void curvature_slider(const DisplayPanelRow& panel, engine::Assets<engine::Mesh>& meshes) {
  data::VideoRendererInfo& info = panel.info;
  if (!menu_slider("Curvature", info.curvature, 0.0f, 1.0f, 2).changed) return;
  if (meshes.get(info.mesh) == nullptr) return;
  meshes.insert(info.mesh, data::build_curved_panel_mesh(info.panel_size.x, info.panel_size.y,
                                                         info.curvature));
}

void panel_section_contents(const DisplayPanelRow& panel, DisplayPageInputs& page) {
  horizontal_row([&](Row& row) {
    row.next();
    if (plain_button("🗑 Remove").clicked) {
      page.client_messages.write(ipc_messages::ClientMessage{
          ipc_messages::client_message::RemoveDisplay{panel.info.rendering_window}});
    }
    row.next();
    if (plain_button("Copy").clicked) {
      page.client_messages.write(ipc_messages::ClientMessage{
          ipc_messages::client_message::CopyDisplay{panel.info.rendering_window}});
    }
  });
  curvature_slider(panel, page.meshes);
  const GpuPanelMaterial* material = material_of(panel, std::as_const(page.materials));
  float radius =
      material != nullptr ? material->params.corner_radius : common_kvo::kDefaultCornerRadius;
  if (menu_slider("Corner Radius", radius, 0.0f, 0.25f, 3).changed)
    set_corner_radius(panel, page.materials, radius);
  collapsible_section("Position & Rotation", [&] {
    position_sliders(panel.transform.translation, 20.0f);
    rotation_sliders(panel.transform.rotation);
  });
}

void manage_displays(DisplayPageInputs& page) {
  collapsible_section("💻 Manage Displays", [&] {
    for (const DisplayPanelRow& panel : page.panels) {
      const common_kvo::RenderingWindow& window = panel.info.rendering_window;
      const std::string title = fmt::format("{} ({})", window.friendly_name, window.id);
      const ImGuiID state_key = ImGui::GetID(renderer::ui_text(title).c_str());
      MenuScope scope = menu_scope(engine::to_string(panel.entity));
      section_shared_by_title(title, state_key, [&] { panel_section_contents(panel, page); });
    }
  });
}

void recenter_hints(const persistent_resources::InputController& key_bindings) {
  if (const auto keys = plugins::hotkeys::bound_key_text(key_bindings.key_bindings,
                                                         InputControllerAction::Recenter))
    label(fmt::format("🔄 Press {} to recenter the displays", *keys));
  label("⌨ Press 1 to 9 to recenter specific display");
}

}  // namespace

void display_page(DisplayPageInputs& page) {
  if (!page.panels.empty()) all_panels_corner_radius(page);
  manage_displays(page);
  data::UiState& ui_state = page.ui_state;
  display_size_row(ui_state.add_display_width, ui_state.add_display_height,
                   ui_state.add_display_size);
  add_remove_display_row(ui_state.add_display_width, ui_state.add_display_height,
                         page.client_messages, page.commands);
  separator();
  label("Save display layout to use this setup later");
  layout_save_row(ui_state.display_setup_name, page.display_setups, page.panels, page.materials);
  separator();
  menu_switch("Enable display control", page.app_state.panel_grab_enabled);
  label("Allow controlling displays with mouse and keyboard");
  separator();
  persistent_resources::AppSettings& settings = page.app_settings.get_mut();
  if (menu_switch("Auto sync monitor positions", settings.auto_sync_monitors).changed)
    (void)page.app_settings.persist();
  label("Auto sync monitor positions in operating system with the displays");
  separator();
  horizontal_row([&](Row& row) {
    row.next();
    if (plain_button("⌨ Reset Displays").clicked)
      page.commands.trigger(data::ResetDisplaysTrigger{});
    row.next();
    if (plain_button("⌨ Sync Displays Positions").clicked)
      page.commands.trigger(data::SyncDisplayPositionsTrigger{});
  });
  separator();
  recenter_hints(page.key_bindings);
}

void give_menu_display_page(engine::App& app) {
  if (auto* seams = app.world().get_resource_mut<MenuPageSeams>())
    seams->display_page = display_page;
}

}  // namespace orvale::controller_ui
