/*
 * Moves the scene camera in front of a chosen display panel and makes that pose the new reference
 * for head tracking. A hot key event or the bound key steps through the panels, and a digit picks
 * one directly; the choice is kept between calls in a Local.
 */
#include "plugins/recenter/recenter_plugin.h"

#include <algorithm>

#include "data/conditions.h"

namespace orvale::plugins::recenter {
namespace {

using input_keys::KeyCode;

constexpr KeyCode kDigits[] = {KeyCode::Digit1, KeyCode::Digit2, KeyCode::Digit3,
                               KeyCode::Digit4, KeyCode::Digit5, KeyCode::Digit6,
                               KeyCode::Digit7, KeyCode::Digit8, KeyCode::Digit9};

}  // namespace

void RecenterPlugin::build(engine::App& app) const {
  app.add_systems(engine::PostUpdate, engine::fn<recenter_screen>.run_if(
                                          engine::not_(engine::fn<data::should_block_input>)));
}

void recenter_screen(
    engine::Res<engine::ButtonInput<engine::KeyboardKey>> keys,
    engine::Query<engine::Transform&, engine::With<engine::Camera>> cameras,
    engine::Query<const engine::Transform&, engine::With<data::VideoRendererInfo>,
                  engine::Without<engine::Camera>>
        panels,
    engine::Res<persistent_resources::Persistent<persistent_resources::InputController>> controller,
    engine::ResMut<data::GlassStateRuntime> runtime,
    engine::MessageReader<data::HotKeyEvent> hot_keys, engine::Local<PanelIndex> panel_index) {
  std::size_t panel_count = 0;
  for ([[maybe_unused]] const engine::Transform& panel : panels)
    ++panel_count;
  // Guards the modulo below against zero and ensures that a panel is found.
  if (panel_count == 0) return;

  const bool requested = std::ranges::any_of(hot_keys.read(), [](const data::HotKeyEvent& event) {
    return event.action == common_kvo::HotKeyAction::Recenter;
  });
  bool picked = false;
  for (std::size_t k = 0; k < std::size(kDigits); ++k) {
    // A digit beyond the last panel is ignored: with two panels, 3 does nothing.
    if (keys->just_pressed(kDigits[k]) && panel_count > k) {
      panel_index->value = k;
      picked = true;
    }
  }
  const bool bound = persistent_resources::binding_just_activated(
      controller->get().key_bindings, persistent_resources::InputControllerAction::Recenter,
      [&](const engine::KeyboardKey& key) { return keys->pressed(key); },
      [&](const engine::KeyboardKey& key) { return keys->just_pressed(key); });
  if (requested || bound) {
    // Wraps around: with three panels, index 2 leads to 0. Hot key and binding in the same update
    // advance one step, not two.
    panel_index->value = (panel_index->value + 1) % panel_count;
  } else if (!picked) {
    return;
  }

  const engine::Transform* chosen = nullptr;
  std::size_t position = 0;
  for (const engine::Transform& panel : panels) {
    if (position++ == panel_index->value % panel_count) chosen = &panel;
  }
  // Taking up from the panel's own axes keeps its picture level in view even when the panel is
  // rolled.
  const glm::vec3 up = chosen->rotation * glm::vec3(0, -1, 0);
  const glm::vec3 target = chosen->translation;
  // An unrotated panel at (0, 0, -10) puts the camera at (0, 0, -15), looking back along +Z.
  const glm::vec3 standing = target + kRecenterDistance * chosen->forward();

  auto camera = cameras.single();
  if (!camera) return;
  engine::Transform& transform = *camera;
  transform.translation = standing;
  transform.look_at(target, up);

  // Must follow look_at, since the new camera pose is stored here as the base that goes with the
  // present head orientation and position. Without a tracked position the origin is zero.
  runtime->recenter_orientation = runtime->last_imu_orientation;
  runtime->view_rotation = transform.rotation;
  runtime->six_dof_origin = runtime->six_dof_position.value_or(glm::vec3(0.0f));
  runtime->six_dof_base_translation = transform.translation;
}

}  // namespace orvale::plugins::recenter
