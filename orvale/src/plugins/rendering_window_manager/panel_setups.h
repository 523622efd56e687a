#pragma once

// The display set-ups: the fixed grid of a list of displays, the basic-mode relayout of the
// panels there are, a saved set-up restored onto the displays the engine was started with, and
// the reset of all panels into a fixed grid.

#include <cstdint>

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
#include "plugins/rendering_window_manager/native_viewport.h"

namespace orvale::plugins::rendering_window_manager {

using AppSettingsResource = persistent_resources::Persistent<persistent_resources::AppSettings>;

// A column count of a grid; below 1 counts as 1, with a warning.
std::int32_t usable_columns(std::int32_t columns);

// The listed displays, then every other panel's display, in a grid of the trigger's columns:
// new panels for displays without one, the others moved to their cells.
void observe_activate_fixed_display_setup_trigger(
    engine::On<data::ActivateFixedDisplaySetupTrigger> trigger, engine::Commands commands,
    engine::ResMut<engine::Assets<engine::Image>> images,
    engine::ResMut<engine::Assets<engine::Mesh>> meshes,
    engine::ResMut<engine::Assets<gpu_panel_material::GpuPanelMaterial>> materials,
    engine::ResMut<gpu_capture::GpuCaptureRegistry> registry,
    engine::Query<engine::Entity, const engine::Transform&, data::VideoRendererInfo&,
                  engine::With<data::GpuVideoRenderer>>
        panels,
    engine::Res<AppSettingsResource> settings, engine::Res<common_kvo::CliArgs> cli,
    engine::Res<OrvaleArgs> args, engine::Res<data::BasicModeCurvature> curvature,
    engine::Res<data::BasicModeGap> gap, engine::ResMut<NativeViewportFitTracker> fit,
    engine::Res<data::Desktop> desktop, engine::Res<gpu_capture::GpuCaptureBridge> bridge);

// In basic mode, the panels there are laid out again with the current curvature and gap.
void observe_relayout_basic_mode_grid_trigger(
    engine::On<data::RelayoutBasicModeGridTrigger> trigger,
    engine::ResMut<engine::Assets<engine::Mesh>> meshes,
    engine::Query<engine::Transform&, data::VideoRendererInfo&, NativeViewportBaseline*,
                  engine::Without<engine::Camera>>
        panels,
    engine::Res<AppSettingsResource> settings, engine::Res<common_kvo::CliArgs> cli,
    engine::Res<OrvaleArgs> args, engine::Res<data::BasicModeCurvature> curvature,
    engine::Res<data::BasicModeGap> gap, engine::ResMut<NativeViewportFitTracker> fit);

// Each saved panel on the first display left of its size (else the last one left), with the
// saved transform, curvature and corner radius.
void observe_activate_orvale_display_setup_trigger(
    engine::On<data::ActivateOrvaleDisplaySetupTrigger> trigger, engine::Commands commands,
    engine::ResMut<engine::Assets<engine::Image>> images,
    engine::ResMut<engine::Assets<engine::Mesh>> meshes,
    engine::ResMut<engine::Assets<gpu_panel_material::GpuPanelMaterial>> materials,
    engine::ResMut<gpu_capture::GpuCaptureRegistry> registry,
    engine::Res<AppSettingsResource> settings, engine::Res<common_kvo::CliArgs> cli,
    engine::ResMut<NativeViewportFitTracker> fit, engine::Res<data::Desktop> desktop,
    engine::Res<gpu_capture::GpuCaptureBridge> bridge);

// Every panel back into a fixed grid: of the start-up record's rows and columns, else of the
// grid shape of their number.
void observe_reset_displays_trigger(
    engine::On<data::ResetDisplaysTrigger> trigger,
    engine::Query<const data::VideoRendererInfo&, engine::With<data::GpuVideoRenderer>> panels,
    engine::Commands commands, engine::Res<common_kvo::CliArgs> cli);

}  // namespace orvale::plugins::rendering_window_manager
