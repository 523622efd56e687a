#pragma once

// Where the camera image's pixels stand in the scene, for the hands: the image on the passthrough
// backdrop, the scene camera's eye and the display panels.

#include <cstdint>
#include <optional>
#include <vector>

#include "data/app_state.h"
#include "data/pointer.h"
#include "engine/engine.h"
#include "engine_scene/scene.h"
#include "persistent_resources/app_settings.h"
#include "plugins/passthrough/passthrough_plugin.h"

namespace orvale::plugins::hand_tracking {

using SceneCameras = engine::Query<const engine::GlobalTransform&, const engine::Projection*>;
using Backgrounds =
    engine::Query<const engine::GlobalTransform*, engine::With<passthrough::PassthroughBackground>>;

struct HandScene {
  data::PassthroughView view;
  engine::GlobalTransform eye;
  std::vector<data::DisplayPanel> panels;
};

// None without the scene camera and its global transform, or without exactly one backdrop with
// its global transform. The
// field of view is the camera's perspective one, else the settings' `camera_fov_angle`.
std::optional<HandScene> hand_scene(std::uint32_t frame_width, std::uint32_t frame_height,
                                    const persistent_resources::AppSettings& settings,
                                    const data::AppState& app_state, const SceneCameras& cameras,
                                    const Backgrounds& backgrounds,
                                    const data::PointerDisplays& panels);

}  // namespace orvale::plugins::hand_tracking
