#pragma once

// Recentering: the camera stands in front of a display panel, 5 units along its -Z axis, and
// the head's present direction becomes forward. Each request moves on to the next panel; the
// digit keys 1 to 9 pick one.

#include <cstddef>

#include "data/glass_state_runtime.h"
#include "data/triggers.h"
#include "data/video_renderer_info.h"
#include "engine/engine.h"
#include "engine_scene/scene.h"
#include "persistent_resources/input_controller.h"
#include "persistent_resources/persistent.h"

namespace orvale::plugins::recenter {

inline constexpr float kRecenterDistance = 5.0f;

// The position, in query order, of the panel the last recenter chose.
struct PanelIndex {
  std::size_t value = 0;
};

struct RecenterPlugin {
  void build(engine::App& app) const;
};

// PostUpdate, while the in-engine UI leaves the input alone.
void recenter_screen(
    engine::Res<engine::ButtonInput<engine::KeyboardKey>> keys,
    engine::Query<engine::Transform&, engine::With<engine::Camera>> cameras,
    engine::Query<const engine::Transform&, engine::With<data::VideoRendererInfo>,
                  engine::Without<engine::Camera>>
        panels,
    engine::Res<persistent_resources::Persistent<persistent_resources::InputController>> controller,
    engine::ResMut<data::GlassStateRuntime> runtime,
    engine::MessageReader<data::HotKeyEvent> hot_keys, engine::Local<PanelIndex> panel_index);

}  // namespace orvale::plugins::recenter
