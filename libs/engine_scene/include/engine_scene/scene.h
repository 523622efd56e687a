#pragma once

// The scene plugins: transforms, assets (meshes, images, unlit materials, mesh bounds), windows,
// input, cameras, visibility, picking and gizmos, with their order within a frame:
//   PreUpdate:  InputSystems, then PickingSystems
//   PostUpdate: AssetEvents, CalculateBounds, CameraUpdate, TransformPropagate, VisibilityCheck

#include <optional>

#include "engine/app.h"
#include "engine_scene/assets.h"
#include "engine_scene/bounds.h"
#include "engine_scene/camera.h"
#include "engine_scene/color.h"
#include "engine_scene/gizmos.h"
#include "engine_scene/grid.h"
#include "engine_scene/image.h"
#include "engine_scene/input.h"
#include "engine_scene/material.h"
#include "engine_scene/mesh.h"
#include "engine_scene/picking.h"
#include "engine_scene/transform.h"
#include "engine_scene/visibility.h"
#include "engine_scene/window.h"

namespace engine {

// Meshes, images and unlit materials with their events, and the bounds of mesh entities.
struct AssetPlugin {
  void build(App& app) const;
};

struct ScenePlugins {
  // Spawned as the primary window entity; empty: no window (headless server).
  std::optional<Window> primary_window = Window{};

  void build(App& app) const;
};

}  // namespace engine
