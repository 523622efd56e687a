#pragma once

// The display set-ups: the fixed grid of a list of displays, the basic-mode relayout of the
// panels there are, a saved set-up restored onto the displays the engine was started with, and
// the reset of all panels into a fixed grid.

#include <cstdint>
#include <tuple>

#include "common_kvo/cli_args.h"
#include "data/basic_mode.h"
#include "data/desktop.h"
#include "data/start_options.h"
#include "data/triggers.h"
#include "data/video_renderer_info.h"
#include "engine/engine.h"
#include "engine_scene/scene.h"
#include "persistent_resources/app_settings.h"
#include "persistent_resources/persistent.h"
#include "plugins/gpu_capture/capture_context.h"
#include "plugins/gpu_capture/capture_registry.h"
#include "plugins/gpu_panel_material/gpu_panel_material.h"
#include "plugins/rendering_window_manager/display_panels.h"
#include "plugins/rendering_window_manager/native_viewport.h"

namespace orvale::plugins::rendering_window_manager {

using AppSettingsResource = persistent_resources::Persistent<persistent_resources::AppSettings>;

// A column count of a grid; below 1 counts as 1, with a warning.
std::int32_t usable_columns(std::int32_t columns);

// What a grid's cells are shaped by beside the field of view: basic mode, and its curvature and
// gap.
struct GridStyleInputs {
  engine::Res<OrvaleArgs> args;
  engine::Res<data::BasicModeCurvature> curvature;
  engine::Res<data::BasicModeGap> gap;
  using Params = std::tuple<decltype(args), decltype(curvature), decltype(gap)>;
};

using FixedSetupPanels =
    engine::Query<engine::Entity, const engine::Transform&, data::VideoRendererInfo&,
                  engine::With<data::GpuVideoRenderer>>;
using RelayoutPanels = engine::Query<engine::Transform&, data::VideoRendererInfo&,
                                     NativeViewportBaseline*, engine::Without<engine::Camera>>;

// The listed displays, then every other panel's display, in a grid of the trigger's columns:
// new panels for displays without one, the others moved to their cells.
void observe_activate_fixed_display_setup_trigger(
    engine::On<data::ActivateFixedDisplaySetupTrigger> trigger, engine::Commands commands,
    PanelStores stores, FixedSetupPanels panels, PanelArrangement arrangement, GridStyleInputs grid,
    PanelCaptureSources sources);

// In basic mode, the panels there are laid out again with the current curvature and gap.
void observe_relayout_basic_mode_grid_trigger(
    engine::On<data::RelayoutBasicModeGridTrigger> trigger,
    engine::ResMut<engine::Assets<engine::Mesh>> meshes, RelayoutPanels panels,
    PanelArrangement arrangement, GridStyleInputs grid);

// Each saved panel on the first display left of its size (else the last one left), with the
// saved transform, curvature and corner radius.
void observe_activate_orvale_display_setup_trigger(
    engine::On<data::ActivateOrvaleDisplaySetupTrigger> trigger, engine::Commands commands,
    PanelStores stores, PanelArrangement arrangement, PanelCaptureSources sources);

// Every panel back into a fixed grid: of the start-up record's rows and columns, else of the
// grid shape of their number.
void observe_reset_displays_trigger(
    engine::On<data::ResetDisplaysTrigger> trigger,
    engine::Query<const data::VideoRendererInfo&, engine::With<data::GpuVideoRenderer>> panels,
    engine::Commands commands, engine::Res<common_kvo::CliArgs> cli);

}  // namespace orvale::plugins::rendering_window_manager
