#pragma once

// The display panels' birth and death: an activation turns rendering windows into panels, each
// with its mesh, material and live capture, standing in a row; a deactivation removes a
// display's panels and ends the engine when none is left.

#include <memory>
#include <optional>
#include <span>
#include <tuple>
#include <unordered_map>
#include <vector>

#include <spdlog/logger.h>

#include "capture_targets/capture_targets.h"
#include "common_kvo/cli_args.h"
#include "common_kvo/rendering_window.h"
#include "data/desktop.h"
#include "data/triggers.h"
#include "data/video_renderer_info.h"
#include "engine/engine.h"
#include "engine_scene/scene.h"
#include "persistent_resources/app_settings.h"
#include "persistent_resources/persistent.h"
#include "plugins/gpu_capture/capture_context.h"
#include "plugins/gpu_capture/capture_registry.h"
#include "plugins/gpu_panel_material/gpu_panel_material.h"
#include "plugins/rendering_window_manager/grid_layout.h"
#include "plugins/rendering_window_manager/native_viewport.h"

namespace orvale::plugins::rendering_window_manager {

using gpu_panel_material::GpuPanelMaterial;

// The stores a panel's parts live in.
struct PanelStores {
  engine::ResMut<engine::Assets<engine::Image>> images;
  engine::ResMut<engine::Assets<engine::Mesh>> meshes;
  engine::ResMut<engine::Assets<GpuPanelMaterial>> materials;
  engine::ResMut<gpu_capture::GpuCaptureRegistry> registry;
  using Params =
      std::tuple<decltype(images), decltype(meshes), decltype(materials), decltype(registry)>;
};

// Where a panel's capture finds its target and its GPU context.
struct PanelCapture {
  const capture_targets::CaptureTargets& targets;
  std::shared_ptr<gpu_capture::CaptureContextSlot> slot;
};

// What a panel's capture is started from.
struct PanelCaptureSources {
  engine::Res<data::Desktop> desktop;
  engine::Res<gpu_capture::GpuCaptureBridge> bridge;
  using Params = std::tuple<decltype(desktop), decltype(bridge)>;

  PanelCapture capture() const { return {*desktop->capture_targets, bridge->slot}; }
};

// What arranging panels reads and marks: the field of view they are sized by, the start-up
// options, and the viewport fit that follows them.
struct PanelArrangement {
  engine::Res<persistent_resources::Persistent<persistent_resources::AppSettings>> settings;
  engine::Res<common_kvo::CliArgs> cli;
  engine::ResMut<NativeViewportFitTracker> fit;
  using Params = std::tuple<decltype(settings), decltype(cli), decltype(fit)>;
};

struct PanelParts {
  data::VideoRendererInfo info;
  engine::Handle<GpuPanelMaterial> material;
};

// A panel of `window` (curved when a curvature is given, its corners rounded by the radius or by
// the material's default) with a capture of the window's target into its image. The parts come
// back whether or not the capture started; a failed start is logged.
PanelParts start_display_capture_for_monitor(float base_size, std::optional<float> curvature,
                                             std::optional<float> corner_radius,
                                             PanelStores& stores, const PanelCapture& capture,
                                             const common_kvo::RenderingWindow& window);

// After panels were arranged: the fit is marked changed; the desktop follows when the settings
// say so; without native head tracking the camera zooms out, with it the fit runs again.
void after_panels_arranged(engine::Commands& commands, PanelArrangement& arrangement);

// The log target of the rendering-window manager.
spdlog::logger& manager_log();

// Releases a panel's image, mesh and captures; its entity is despawned by the caller, and its
// material goes with the entity's handle.
void despawn_display_panel(const data::VideoRendererInfo& info,
                           engine::Assets<engine::Image>& images,
                           engine::Assets<engine::Mesh>& meshes,
                           gpu_capture::GpuCaptureRegistry& registry);

// A panel that stays: where it stands and how wide it is.
struct StandingPanel {
  float x = 0.0f;
  float width = 0.0f;
};

// Where a row of new panels starts: 0.2 right of the standing panel that reaches furthest by its
// x (the later of equals), else at 0.
float row_start(std::span<const StandingPanel> standing);

// The transform of each window in order: a window whose id had a panel keeps that panel's
// transform, any other stands next in the row from `start`, turned half a turn about X at depth
// `z`.
std::vector<engine::Transform> panel_transforms(
    std::span<const common_kvo::RenderingWindow> windows,
    const std::unordered_map<std::uint32_t, engine::Transform>& kept, float start, float base_size,
    float z);

// Spawns a panel entity of `parts` at `transform`, as every activation and set-up makes one.
engine::EntityCommands spawn_display_panel(engine::Commands& commands, PanelParts parts,
                                           const engine::Transform& transform);

using ActivePanels =
    engine::Query<engine::Entity, const engine::Transform&, const data::VideoRendererInfo&,
                  engine::With<data::GpuVideoRenderer>>;

void observe_activate_monitor(engine::On<data::ActivateMonitorTrigger> trigger,
                              engine::Commands commands, PanelStores stores,
                              PanelArrangement arrangement, ActivePanels panels,
                              PanelCaptureSources sources);

void observe_deactivate_monitor(engine::On<data::DeactivateMonitorTrigger> trigger,
                                engine::Commands commands,
                                engine::ResMut<engine::Assets<engine::Image>> images,
                                engine::ResMut<engine::Assets<engine::Mesh>> meshes,
                                engine::ResMut<gpu_capture::GpuCaptureRegistry> registry,
                                engine::Query<engine::Entity, const data::VideoRendererInfo&,
                                              engine::With<data::GpuVideoRenderer>>
                                    panels,
                                engine::MessageWriter<engine::AppExit> exits);

}  // namespace orvale::plugins::rendering_window_manager
