#pragma once

// With the glasses' own head tracking the scene camera stands still and the glasses show the
// engine window as it is: the panels with a viewport baseline are scaled and centred so that
// together they fill 98 % of what the camera at (0, 0, 5) sees, again whenever the window's size
// changes.

#include <cstdint>

#include "data/triggers.h"
#include "data/video_renderer_info.h"
#include "engine/engine.h"
#include "engine_scene/scene.h"
#include "persistent_resources/app_settings.h"
#include "persistent_resources/persistent.h"
#include "plugins/rendering_window_manager/native_viewport.h"

namespace orvale::plugins::rendering_window_manager {

using FitCameras = engine::Query<engine::Transform&, engine::With<engine::Camera>>;
using FitPanels = engine::Query<engine::Entity, engine::Transform&, data::VideoRendererInfo&,
                                const NativeViewportBaseline&, engine::Without<engine::Camera>>;
using PrimaryWindows = engine::Query<const engine::Window&, engine::With<engine::PrimaryWindow>>;

// Fits the panels to a window of `width` × `height` physical pixels (both non-zero) seen with a
// vertical field of view of `fov_degrees`, and puts the one camera at (0, 0, 5) looking at the
// origin. Without a panel nothing moves, the camera neither.
void fit_panels_to_viewport(FitCameras& cameras, FitPanels& panels,
                            engine::Assets<engine::Mesh>& meshes, std::uint32_t width,
                            std::uint32_t height, float fov_degrees);

void observe_fit_displays_to_viewport_trigger(
    engine::On<data::FitDisplaysToViewportTrigger> trigger, FitCameras cameras, FitPanels panels,
    engine::ResMut<engine::Assets<engine::Mesh>> meshes,
    engine::Res<persistent_resources::Persistent<persistent_resources::AppSettings>> settings,
    PrimaryWindows windows, engine::ResMut<NativeViewportFitTracker> fit);

// Each frame: fits again after a resize, or when the window's size is not the last fit's.
void refit_native_viewport_on_window_change(
    FitCameras cameras, FitPanels panels, engine::ResMut<engine::Assets<engine::Mesh>> meshes,
    engine::Res<persistent_resources::Persistent<persistent_resources::AppSettings>> settings,
    PrimaryWindows windows, engine::ResMut<NativeViewportFitTracker> fit,
    engine::MessageReader<engine::WindowResized> resized);

}  // namespace orvale::plugins::rendering_window_manager
