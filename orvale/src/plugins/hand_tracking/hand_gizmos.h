#pragma once

// The tracked hands drawn in the scene: their 23 bones as lines and their landmarks as wire
// spheres sized by the palm and the distance from the eye, coloured by handedness.

#include <cstdint>

#include "data/app_state.h"
#include "data/pointer.h"
#include "engine/engine.h"
#include "engine_scene/scene.h"
#include "plugins/hand_tracking/hand_scene.h"
#include "plugins/hand_tracking/hand_tracking_resource.h"

namespace orvale::plugins::hand_tracking {

engine::Color hand_color(std::uint8_t handedness);

void draw_hand_gizmos(engine::Res<PassthroughHandTrackingResource> tracked,
                      engine::Res<passthrough::AppSettingsResource> settings,
                      engine::Res<data::AppState> app_state, engine::ResMut<engine::Gizmos> gizmos,
                      SceneCameras cameras, Backgrounds backgrounds, data::PointerDisplays panels);

}  // namespace orvale::plugins::hand_tracking
