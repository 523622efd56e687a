#include "controller_ui/main_controls_page.h"

#include <cmath>

#include <imgui_internal.h>
#include <glm/gtc/quaternion.hpp>

#include "controller_ui/menu_controls.h"
#include "controller_ui/menu_scope.h"
#include "data/diagnostics_overlay.h"

namespace orvale::controller_ui {
namespace {

template <class F, class... A>
void call_seam(const F& seam, A&&... arguments) {
  if (seam) seam(std::forward<A>(arguments)...);
}

// Stores the transform under the name and writes the file; the outcome is logged and dropped.
void persist_quietly(Persisted<persistent_resources::ImmersiveScenePersistent>& scene,
                     std::string_view name, const engine::Transform& transform) {
  scene.get_mut().assets[std::string(name)] = {transform.translation, transform.rotation,
                                               transform.scale};
  (void)scene.persist();
}

void scene_page(MainControlsInputs& inputs) {
  for (SceneEntityRow& entity : inputs.scene_entities) {
    bool changed = false;
    {
      MenuScope scope = menu_scope(entity.name);
      menu_group([&] { changed = scene_entity_editor(entity.name, entity.transform); });
    }
    if (changed) persist_quietly(inputs.immersive_scene, entity.name, entity.transform);
  }
}

void advanced_page(MainControlsInputs& inputs) {
  persistent_resources::AppSettings& settings = inputs.app_settings.get_mut();
  if (menu_switch("Show Recenter Hint", settings.should_show_recenter_hint).changed) {
    if (!settings.should_show_recenter_hint) inputs.app_state.show_recenter_hint = false;
    (void)inputs.app_settings.persist();
  }
  if (menu_switch("Show System Info", settings.show_system_info).changed) {
    (void)inputs.app_settings.persist();
    if (settings.show_system_info) {
      data::spawn_system_info_overlay(inputs.commands, inputs.diagnostics_plane);
    } else {
      for (engine::Entity overlay : inputs.diagnostics_overlays)
        inputs.commands.entity(overlay).despawn();
    }
  }
  separator();
  label("Version: 0.0.1");
}

}  // namespace

bool position_sliders(glm::vec3& translation, float range) {
  label("Position");
  MenuScope scope = menu_scope("Position");
  bool changed = false;
  changed |= menu_slider("X", translation.x, -range, range, 2, {}, Accent::Red).changed;
  changed |= menu_slider("Y", translation.y, -range, range, 2, {}, Accent::Green).changed;
  changed |= menu_slider("Z", translation.z, -range, range, 2, {}, Accent::Sky).changed;
  return changed;
}

bool rotation_sliders(glm::quat& rotation) {
  label("Rotation");
  MenuScope scope = menu_scope("Rotation");
  bool changed = false;
  for (auto [text, component] :
       {std::pair{"X", &rotation.x}, {"Y", &rotation.y}, {"Z", &rotation.z}, {"W", &rotation.w}}) {
    const glm::quat before = rotation;
    if (!menu_slider(text, *component, -1.0f, 1.0f, 3, {}, Accent::Amber).changed) continue;
    // A typed entry counts once it is finished: until then ImGui applies its text again in every
    // frame in which it differs from the component, so a normalised one would take it twice.
    if (ImGui::TempInputIsActive(ImGui::GetItemID())) {
      rotation = before;
      continue;
    }
    const float length = glm::length(rotation);
    rotation = length > 0.0f && std::isfinite(length) ? rotation / length : before;
    changed = true;
  }
  return changed;
}

bool scene_entity_editor(std::string_view name, engine::Transform& transform) {
  bool changed = false;
  label(std::string("💻 ") + std::string(name));
  float scale = transform.scale.x;
  if (menu_slider("Scale", scale, 0.1f, 50.0f, 2, {}, Accent::Purple).changed) {
    transform.scale = glm::vec3(scale);
    changed = true;
  }
  changed |= position_sliders(transform.translation, 40.0f);
  changed |= rotation_sliders(transform.rotation);
  return changed;
}

void main_controls_page(MenuTab tab, MainControlsInputs& inputs) {
  switch (tab) {
    case MenuTab::Displays: {
      DisplayPageInputs page{.commands = inputs.commands,
                             .panels = inputs.display_panels,
                             .meshes = inputs.meshes,
                             .materials = inputs.materials,
                             .ui_state = inputs.ui_state,
                             .app_state = inputs.app_state,
                             .app_settings = inputs.app_settings,
                             .client_messages = inputs.client_messages,
                             .display_setups = inputs.display_setups,
                             .key_bindings = inputs.key_bindings.get()};
      call_seam(inputs.seams.display_page, page);
      break;
    }
    case MenuTab::Glasses:
      if (inputs.glass_state != nullptr) {
        GlassesPageInputs page{.glass_state = *inputs.glass_state,
                               .runtime = inputs.glass_runtime,
                               .fusion_commands = inputs.fusion_commands,
                               .app_settings = inputs.app_settings,
                               .commands = inputs.commands,
                               .client_messages = inputs.client_messages};
        call_seam(inputs.seams.glasses_settings_page, page);
      } else {
        label("No glasses connected");
        label("Connect a supported AR glasses device to configure tracking, FOV, and calibration.");
      }
      break;
    case MenuTab::Scene:
      scene_page(inputs);
      break;
    case MenuTab::Passthrough: {
      persistent_resources::AppSettings& settings = inputs.app_settings.get_mut();
      bool enabled = settings.passthrough_enabled;
      if (menu_switch("Enable passthrough", enabled).changed) {
        settings.passthrough_enabled = enabled;
        (void)inputs.app_settings.persist();
      }
      call_seam(inputs.seams.passthrough_page, settings.passthrough_enabled, inputs.cameras,
                inputs.app_settings);
      break;
    }
    case MenuTab::HandTracking:
      call_seam(inputs.seams.hand_tracking_page, inputs.hand_tracking);
      break;
    case MenuTab::KeyBindings: {
      KeyBindingsPageInputs page{.hot_keys = inputs.hot_keys,
                                 .key_bindings = inputs.key_bindings,
                                 .ui_state = inputs.ui_state};
      call_seam(inputs.seams.show_key_bindings_page, page);
      break;
    }
    case MenuTab::Advanced:
      advanced_page(inputs);
      break;
  }
}

}  // namespace orvale::controller_ui
