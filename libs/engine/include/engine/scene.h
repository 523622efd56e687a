#pragma once

// The scene plugins: transforms, assets (meshes, images, unlit materials, mesh bounds), windows,
// input, cameras, visibility, picking and gizmos, with their order within a frame:
//   PreUpdate:  InputSystems, then PickingSystems
//   PostUpdate: AssetEvents, CalculateBounds, CameraUpdate, TransformPropagate, VisibilityCheck

#include <optional>

#include "engine/app.h"
#include "engine/assets.h"
#include "engine/bounds.h"
#include "engine/camera.h"
#include "engine/color.h"
#include "engine/gizmos.h"
#include "engine/grid.h"
#include "engine/image.h"
#include "engine/input.h"
#include "engine/material.h"
#include "engine/mesh.h"
#include "engine/picking.h"
#include "engine/transform.h"
#include "engine/visibility.h"
#include "engine/window.h"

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
