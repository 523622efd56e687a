#pragma once

// The desktop follows the panels: the monitors shown on panels are moved so that the desktop's
// rows and columns match the rows and columns of their panels in the scene, to the right of the
// monitors without a panel, which stay.

#include <cstdint>
#include <span>
#include <vector>

#include "common_kvo/rendering_window.h"
#include "data/desktop.h"
#include "data/triggers.h"
#include "data/video_renderer_info.h"
#include "desktop/display_positions.h"
#include "engine/engine.h"
#include "engine_scene/scene.h"

namespace orvale::plugins::rendering_window_manager {

// Where a monitor's panel stands in the scene.
struct PanelPosition {
  std::uint32_t id = 0;
  float x = 0.0f;
  float y = 0.0f;
};

// One arranged monitor: from its panel's scene place to its desktop place.
struct SyncedDisplay {
  PanelPosition panel;
  std::int32_t x = 0;
  std::int32_t y = 0;
};

struct DesktopArrangement {
  desktop::DisplayPositions positions;  // every monitor's requested place
  std::vector<SyncedDisplay> synced;    // the arranged ones, top row first, left to right
};

// The desktop places of `monitors` for panel `rows` (indices into `panels`, top row first, each
// left to right, every panel's id a monitor's). Monitors without a panel keep their places; the
// rows start right of them (never left of 0). In a row each monitor stands right of the one
// before; the bottom row's tops are at 0 and each row above stands on the top of the tallest
// monitor of the row below.
DesktopArrangement arrange_desktop(std::span<const PanelPosition> panels,
                                   const std::vector<std::vector<std::size_t>>& rows,
                                   std::span<const common_kvo::RenderingWindow> monitors);

void observe_sync_display_positions_trigger(
    engine::On<data::SyncDisplayPositionsTrigger> trigger,
    engine::Query<const engine::Transform&, const data::VideoRendererInfo&> panels,
    engine::Res<data::Desktop> desktop);

}  // namespace orvale::plugins::rendering_window_manager
