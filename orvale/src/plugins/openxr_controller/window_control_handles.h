#pragma once

// Window control handles: a bar above every display panel in OpenXR mode, with a move grip, a
// rotate grip and a curvature knob on a track; the handle follows its panel and goes with it.

#include "data/video_renderer_info.h"
#include "engine/engine.h"
#include "engine_scene/material.h"
#include "engine_scene/mesh.h"
#include "engine_scene/transform.h"
#include "plugins/openxr_controller/handle_hover.h"

namespace orvale::plugins::openxr_controller {

struct WindowControlHandle {
  engine::Entity display;
};

// A part of a handle that lights up while a beam hovers it.
struct HandleVisualElement {
  engine::Handle<engine::StandardMaterial> normal_material;
  engine::Handle<engine::StandardMaterial> highlight_material;
  HandlePart part = HandlePart::Move;
};

struct HandleCurvatureKnob {
  engine::Entity display;
  float track_center = kTrackCenter;
  float track_length = kTrackLength;
};

struct XrHandleAssets {
  engine::Handle<engine::Mesh> bar_mesh;
  engine::Handle<engine::StandardMaterial> bar_material;
  engine::Handle<engine::Mesh> grip_mesh;
  engine::Handle<engine::StandardMaterial> move_material;
  engine::Handle<engine::StandardMaterial> move_highlight_material;
  engine::Handle<engine::StandardMaterial> rotate_material;
  engine::Handle<engine::StandardMaterial> rotate_highlight_material;
  engine::Handle<engine::Mesh> dot_mesh;
  engine::Handle<engine::StandardMaterial> dot_material;
  engine::Handle<engine::Mesh> track_mesh;
  engine::Handle<engine::StandardMaterial> track_material;
  engine::Handle<engine::Mesh> knob_mesh;
  engine::Handle<engine::StandardMaterial> knob_material;
  engine::Handle<engine::StandardMaterial> knob_highlight_material;
};

// The handle of a panel whose local or world transform is `panel` and height `panel_height`:
// 6.5 cm beyond its local −y edge, turned as the panel.
engine::Transform handle_placement(const engine::Transform& panel, float panel_height);

void setup_xr_handle_assets(engine::ResMut<engine::Assets<engine::Mesh>> meshes,
                            engine::ResMut<engine::Assets<engine::StandardMaterial>> materials,
                            engine::Commands commands);
// Spawns a handle for every panel that has none.
void sync_window_control_handles(
    std::optional<engine::Res<XrHandleAssets>> assets,
    engine::Query<const WindowControlHandle&> handles,
    engine::Query<engine::Entity, const engine::Transform&, const data::VideoRendererInfo&,
                  engine::With<data::GpuVideoRenderer>>
        panels,
    engine::Commands commands);
// Keeps every knob at its panel's curvature.
void sync_handle_knob_positions(
    engine::Query<const data::VideoRendererInfo&> panels,
    engine::Query<const HandleCurvatureKnob&, engine::Transform&> knobs);
// Keeps every handle with its panel; a handle whose panel is gone goes with its parts. A panel
// not yet placed in the world (spawned this frame) or placed where no number is finite keeps its
// handle where it was.
void update_window_control_handle_transforms(
    engine::Query<const engine::GlobalTransform*, const data::VideoRendererInfo&,
                  engine::With<data::GpuVideoRenderer>>
        panels,
    engine::Query<engine::Entity, const WindowControlHandle&, engine::Transform&> handles,
    engine::Commands commands);

}  // namespace orvale::plugins::openxr_controller
