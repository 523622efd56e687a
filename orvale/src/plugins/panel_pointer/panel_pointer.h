#pragma once

// The pointer on display panels: a press selects a panel for grabbing, a short click moves the
// desktop's pointer to the same spot of the display the panel shows, and the selected panel is
// outlined in green. Every panel gets the two observers when its `GpuVideoRenderer` is added,
// wherever it is spawned.

#include <optional>

#include <glm/vec2.hpp>

#include "common_kvo/rendering_window.h"
#include "data/app_state.h"
#include "data/desktop.h"
#include "data/pointer.h"
#include "data/video_renderer_info.h"
#include "desktop/monitors.h"
#include "engine/engine.h"
#include "engine_scene/scene.h"

namespace orvale::plugins::panel_pointer {

// CSS "green": sRGB (0, 128, 0).
engine::Color highlight_color();

void pointer_down(engine::On<engine::Press> press, engine::ResMut<data::AppState> state);

// A click longer than this many milliseconds is ignored.
inline constexpr long long kLongestClickMs = 200;

void pointer_click(engine::On<engine::Click> click,
                   engine::Query<const data::VideoRendererInfo&> infos,
                   data::VideoRendererPointer pointer, engine::Res<data::Desktop> desktop);

// Moves the desktop's pointer onto `window` (a display looked up among the current monitors by
// its id, or a picked window): to `point` in the window's pixels, or without one to a display's
// centre, through the desktop's input. A move that fails prints "Error: " and why. No button is
// ever pressed.
void simulate_pointer_on_display(const common_kvo::RenderingWindow& window,
                                 std::optional<glm::vec2> point, desktop::MonitorSource& monitors,
                                 data::DesktopInput& input);

// The outline of the selected panel, drawn every frame.
void highlight_frame(
    engine::ResMut<engine::Gizmos> gizmos, engine::Res<data::AppState> state,
    engine::Query<engine::Entity, const engine::Transform&, const data::VideoRendererInfo&,
                  engine::With<data::GpuVideoRenderer>>
        panels);

struct PanelPointerPlugin {
  void build(engine::App& app) const;
};

}  // namespace orvale::plugins::panel_pointer
