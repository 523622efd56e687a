/*
 * Gives each display panel a separate bar with two grips and a curvature knob, and keeps them in
 * step with the panel. setup_xr_handle_assets builds one set of meshes and materials that all
 * handles share; until that resource exists, sync_window_control_handles spawns nothing. A handle
 * is not a child of its panel: the tie is the panel entity stored in WindowControlHandle and again
 * in HandleCurvatureKnob, which later runs look up to move the knob, follow the panel or despawn
 * the handle. Spawning and following both go through handle_placement, so the two agree on where a
 * handle belongs.
 */
#include "plugins/openxr_controller/window_control_handles.h"

#include <cmath>
#include <unordered_set>

#include <glm/gtc/quaternion.hpp>

#include "logging/log_target.h"
#include "plugins/openxr_controller/emissive_materials.h"
#include "plugins/openxr_controller/finite.h"

namespace orvale::plugins::openxr_controller {
namespace {

spdlog::logger& log() {
  static spdlog::logger& target = logging::log_target("orvale::plugins::openxr_controller");
  return target;
}

// Measured from the panel's edge to the handle's origin, not to the rim of the bar.
constexpr float kHandleGap = 0.065f;

constexpr glm::vec4 kBlack(0.0f, 0.0f, 0.0f, 1.0f);

// Builds one handle as a small tree: the bar is the root, and the grips, track and knob are its
// children, so only the root has to follow the panel. The differing z offsets keep the parts from
// lying in one plane with each other.
void spawn_handle(engine::Commands& commands, const XrHandleAssets& assets, engine::Entity panel,
                  const engine::Transform& placement, float curvature) {
  using engine::MeshMaterial3d;
  using engine::StandardMaterial;
  using engine::Transform;
  engine::EntityCommands handle =
      commands.spawn(WindowControlHandle{panel}, engine::Mesh3d{assets.bar_mesh},
                     MeshMaterial3d<StandardMaterial>{assets.bar_material}, placement);
  // The dot hangs on the grip, not on the bar, so its offsets add up: 0.006 + 0.003 puts it at z =
  // 0.009 of the handle. Bar, track and dots carry no HandleVisualElement and so have no
  // highlight.
  const auto grip = [&](const engine::Handle<StandardMaterial>& normal,
                        const engine::Handle<StandardMaterial>& highlight, HandlePart part,
                        float x) {
    engine::EntityCommands element = handle.spawn_child(
        HandleVisualElement{normal, highlight, part}, engine::Mesh3d{assets.grip_mesh},
        MeshMaterial3d<StandardMaterial>{normal}, Transform::from_xyz(x, 0.0f, 0.006f));
    element.spawn_child(engine::Mesh3d{assets.dot_mesh},
                        MeshMaterial3d<StandardMaterial>{assets.dot_material},
                        Transform::from_xyz(0.0f, 0.0f, 0.003f));
  };
  grip(assets.move_material, assets.move_highlight_material, HandlePart::Move, -0.19f);
  grip(assets.rotate_material, assets.rotate_highlight_material, HandlePart::Rotate, -0.115f);
  handle.spawn_child(engine::Mesh3d{assets.track_mesh},
                     MeshMaterial3d<StandardMaterial>{assets.track_material},
                     Transform::from_xyz(kTrackCenter, 0.0f, 0.004f));
  // The knob stores the panel itself, so its sync needs no walk up to the parent. Its start
  // position already comes from the curvature, which avoids a wrong position before the first
  // sync.
  handle.spawn_child(HandleVisualElement{assets.knob_material, assets.knob_highlight_material,
                                         HandlePart::CurvatureKnob},
                     HandleCurvatureKnob{panel}, engine::Mesh3d{assets.knob_mesh},
                     MeshMaterial3d<StandardMaterial>{assets.knob_material},
                     Transform::from_xyz(knob_position(curvature), 0.0f, 0.008f));
}

}  // namespace

engine::Transform handle_placement(const engine::Transform& panel, float panel_height) {
  engine::Transform placement = engine::Transform::from_rotation(panel.rotation);
  // The offset is turned by the panel's rotation, so the handle stays at the same edge when the
  // panel tilts or rolls. A panel 1.0 high gives 0.5 + 0.065, that is 0.565 along the panel's own
  // -y. The panel's scale is not read.
  placement.translation =
      panel.translation + panel.rotation * glm::vec3(0.0f, -(panel_height / 2 + kHandleGap), 0.0f);
  return placement;
}

void setup_xr_handle_assets(engine::ResMut<engine::Assets<engine::Mesh>> meshes,
                            engine::ResMut<engine::Assets<engine::StandardMaterial>> materials,
                            engine::Commands commands) {
  using engine::Mesh;
  XrHandleAssets assets;
  assets.bar_mesh = meshes->add(Mesh::cuboid({0.52f, 0.075f, 0.008f}));
  assets.grip_mesh = meshes->add(Mesh::cuboid({0.056f, 0.056f, 0.004f}));
  assets.dot_mesh = meshes->add(Mesh::cuboid({0.026f, 0.026f, 0.003f}));
  // This length is written out here, while the knob's travel comes from kTrackLength; changing one
  // does not change the other.
  assets.track_mesh = meshes->add(Mesh::cuboid({0.24f, 0.02f, 0.004f}));
  assets.knob_mesh = meshes->add(Mesh::cuboid({0.026f, 0.046f, 0.008f}));
  assets.bar_material =
      materials->add(blended({0.06f, 0.08f, 0.14f, 0.5f}, {0.08f, 0.09f, 0.14f, 0.9f}));
  // A part that reacts to hovering needs a pair of materials, normal and highlight, because
  // HandleVisualElement stores both.
  assets.move_material = materials->add(blended(kBlack, {0.18f, 0.55f, 0.98f, 0.92f}));
  assets.move_highlight_material =
      materials->add(blended({0.3f, 0.7f, 1.0f, 1.0f}, {0.35f, 0.8f, 1.0f, 1.0f}));
  assets.rotate_material = materials->add(blended(kBlack, {0.98f, 0.58f, 0.15f, 0.92f}));
  assets.rotate_highlight_material =
      materials->add(blended({1.0f, 0.7f, 0.15f, 1.0f}, {1.0f, 0.8f, 0.35f, 1.0f}));
  assets.dot_material = materials->add(opaque(kBlack, {1.0f, 1.0f, 1.0f, 0.95f}));
  assets.track_material = materials->add(blended(kBlack, {0.22f, 0.26f, 0.38f, 0.95f}));
  assets.knob_material = materials->add(opaque(kBlack, {0.88f, 0.9f, 1.0f, 1.0f}));
  assets.knob_highlight_material =
      materials->add(opaque({0.35f, 0.95f, 1.0f, 1.0f}, {0.45f, 0.95f, 1.0f, 1.0f}));
  commands.insert_resource(std::move(assets));
}

void sync_window_control_handles(
    std::optional<engine::Res<XrHandleAssets>> assets,
    engine::Query<const WindowControlHandle&> handles,
    engine::Query<engine::Entity, const engine::Transform&, const data::VideoRendererInfo&,
                  engine::With<data::GpuVideoRenderer>>
        panels,
    engine::Commands commands) {
  // Nothing is lost by leaving early: panels without a handle are worked out afresh on each run.
  if (!assets) return;
  // Collecting the served panels first avoids a search through all handles for each panel. With
  // panels A and B and a handle for A, the set is {A} and only B gets one. Handles spawned here
  // must be in the world before the next run, or their panels would get a second one.
  std::unordered_set<engine::Entity> handled;
  for (const WindowControlHandle& handle : handles)
    handled.insert(handle.display);
  for (auto [panel, transform, info] : panels) {
    if (handled.contains(panel)) continue;
    // This first placement uses the panel's own Transform; update_window_control_handle_transforms
    // later replaces it with one from the world transform.
    spawn_handle(commands, **assets, panel, handle_placement(transform, info.panel_size.y),
                 info.curvature);
    log().info("Spawned detached window control handle for {}", panel);
  }
}

void sync_handle_knob_positions(
    engine::Query<const data::VideoRendererInfo&> panels,
    engine::Query<const HandleCurvatureKnob&, engine::Transform&> knobs) {
  for (auto [knob, transform] : knobs) {
    const data::VideoRendererInfo* info = panels.get(knob.display);
    if (info == nullptr) continue;
    // Curvature 0 puts the knob at the low-x end of the track, 0.5 at its centre and 1 at the far
    // end; 1.4 is clamped to 1, so the knob cannot leave the track. The y and z from spawning
    // stay.
    transform.translation.x = knob.track_center - knob.track_length / 2 +
                              knob.track_length * std::clamp(info->curvature, 0.0f, 1.0f);
  }
}

void update_window_control_handle_transforms(
    engine::Query<const engine::GlobalTransform*, const data::VideoRendererInfo&,
                  engine::With<data::GpuVideoRenderer>>
        panels,
    engine::Query<engine::Entity, const WindowControlHandle&, engine::Transform&> handles,
    engine::Commands commands) {
  for (auto [entity, handle, transform] : handles) {
    // The lookup also comes back empty when the panel still exists but has lost its
    // GpuVideoRenderer or VideoRendererInfo, and the handle is removed then too.
    const auto panel = panels.get(handle.display);
    if (!panel) {
      commands.entity(entity).despawn();
      continue;
    }
    const auto& [world, info] = *panel;
    // A NaN or infinity written into the handle's transform would spread to all its children, so
    // the last good place is kept instead.
    if (world == nullptr || !is_finite(world->matrix())) continue;
    const glm::mat4& matrix = world->matrix();
    // Normalizing the columns takes out the panel's scale, for example (0, 2, 0) becomes (0, 1,
    // 0). quat_cast needs a pure rotation and gives a wrong quaternion for a scaled matrix.
    const glm::mat3 axes(glm::normalize(glm::vec3(matrix[0])), glm::normalize(glm::vec3(matrix[1])),
                         glm::normalize(glm::vec3(matrix[2])));
    engine::Transform panel_place =
        engine::Transform::from_rotation(glm::normalize(glm::quat_cast(axes)));
    panel_place.translation = world->translation();
    const engine::Transform placement = handle_placement(panel_place, info.panel_size.y);
    // Only translation and rotation are written, so the handle keeps its own scale. The handle has
    // no parent, so world values can go straight into its Transform.
    transform.translation = placement.translation;
    transform.rotation = placement.rotation;
  }
}

}  // namespace orvale::plugins::openxr_controller
