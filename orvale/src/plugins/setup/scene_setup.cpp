/*
 * Builds the scene at start-up and chooses the first displays. The camera trigger's observer
 * prepares window, camera and overlays unless the start is an OpenXR one, spawns the immersive
 * assets and then sends a second trigger. That trigger's observer picks one source of displays and
 * passes it on as a further trigger, so the panels themselves are made elsewhere. The camera's
 * entity is left in AppState and the name of an activated set-up in UiState for others to read.
 */
#include <cmath>
#include <numbers>

#include "data/input_controllable.h"
#include "desktop/rendering_windows.h"
#include "engine_window/screen_text.h"
#include "json/json.h"
#include "logging/log_target.h"
#include "logging/print_line.h"
#include "plugins/setup/openxr_start.h"
#include "plugins/setup/setup_plugin.h"

namespace orvale::plugins::setup {
namespace {

// The logger is looked up on the first call and the reference kept for later ones.
spdlog::logger& log() {
  static spdlog::logger& target = logging::log_target("orvale::plugins::setup");
  return target;
}

engine::Transform scene_transform(const common_kvo::Transform& stored) {
  engine::Transform transform;
  transform.translation = stored.translation;
  transform.rotation = stored.rotation;
  transform.scale = stored.scale;
  return transform;
}

// The window of the trigger: the one primary window takes its settings, else a new one opens.
engine::RenderTarget set_up_window(
    const data::SetupCameraTrigger& trigger,
    engine::Query<engine::Entity, engine::Window&, engine::With<engine::PrimaryWindow>>& primary,
    engine::Commands& commands) {
  // An existing window is overwritten in place, so its entity stays and the camera is aimed at
  // whichever window is primary. The trigger's monitor is used only for a new window, which is
  // targeted by its own entity.
  if (auto existing = primary.single()) {
    auto [entity, window] = *existing;
    window = trigger.window;
    return engine::PrimaryWindowTarget{};
  }
  return commands
      .spawn(trigger.window, MonitorRef{trigger.monitor}, engine::PrimaryWindow{},
             engine::CursorIcon{engine::SystemCursorIcon::pointer})
      .id();
}

void spawn_camera(engine::RenderTarget target, float fov_degrees, data::AppState& state,
                  engine::Commands& commands) {
  engine::PerspectiveProjection projection;
  // The setting is in degrees and the projection takes radians: 90 becomes about 1.571.
  projection.fov = fov_degrees * std::numbers::pi_v<float> / 180.0f;
  projection.near = 0.1f;
  const engine::Entity camera =
      commands
          .spawn(engine::Camera3d{}, engine::Camera{.target = std::move(target)},
                 engine::Projection(projection),
                 engine::Transform::from_xyz(0.0f, 0.0f, 5.0f)
                     .looking_at(glm::vec3(0.0f), glm::vec3(0.0f, 1.0f, 0.0f)),
                 data::InputControllableEntity{})
          .id();
  // The id is reserved when the spawn is queued, so it can be stored before the entity has its
  // components.
  state.camera = camera;
}

void spawn_overlays(engine::Commands& commands) {
  // The marker is what remove_windows_loading_state finds this entity by; without it the text
  // would stay on screen.
  commands.spawn(data::LoadingScreen{},
                 engine_window::ScreenText{.text = "Loading...",
                                           .anchor = engine_window::ScreenAnchor::center});
  // Starts hidden, so the hint does not show before update_recenter_overlay_visibility has looked
  // at the state.
  commands.spawn(
      RecenterOverlay{}, engine::Visibility::hidden,
      engine_window::ScreenText{
          .text = "Recenter to view the screens\n(Disable Recenter hint from Orvale Menu)",
          .size = 12.0f,
          .color = engine::Color::srgba(1.0f, 1.0f, 1.0f, 0.5f),
          .anchor = engine_window::ScreenAnchor::center});
}

// The entity of each asset, with its stored transform and its source; the content is loaded
// into it elsewhere.
void spawn_immersive_assets(const common_kvo::CliArgs& cli,
                            const persistent_resources::ImmersiveScenePersistent& scene,
                            engine::Commands& commands) {
  for (const common_kvo::ImmersiveAsset& asset : cli.immersive_assets) {
    logging::print_line(fmt::format("Adding immersive asset: {}", json::debug_text(asset)));
    // Stored transforms are keyed by the asset's name, not its path. An asset without an entry
    // gets the default transform, and two assets of one name get the same stored one.
    const auto stored = scene.assets.find(asset.name);
    commands.spawn(
        stored != scene.assets.end() ? scene_transform(stored->second) : engine::Transform{},
        data::SceneComponent{asset.name},
        ImmersiveAssetSource{asset.path, is_environment_image(asset.path)});
  }
}

}  // namespace

// A path such as "sky.HDR" does not match, so its asset is marked as a scene file and not as an
// image.
bool is_environment_image(std::string_view path) {
  return path.ends_with(".exr") || path.ends_with(".hdr");
}

void observe_setup_camera_trigger(
    engine::On<data::SetupCameraTrigger> trigger, engine::Res<common_kvo::CliArgs> cli,
    engine::Res<OrvaleArgs> args,
    engine::Res<Persisted<persistent_resources::AppSettings>> settings,
    engine::Res<Persisted<persistent_resources::ImmersiveScenePersistent>> scene,
    engine::Query<engine::Entity, engine::Window&, engine::With<engine::PrimaryWindow>> primary,
    engine::ResMut<data::AppState> state, engine::Commands commands) {
  // An OpenXR start gets no window, camera or overlays here, and AppState's camera is not set by
  // this observer. The assets and the first displays follow in both cases.
  if (!is_openxr_start(*cli, *args)) {
    engine::RenderTarget target = set_up_window(*trigger, primary, commands);
    spawn_camera(std::move(target), settings->get().camera_fov_angle, *state, commands);
    spawn_overlays(commands);
  }
  spawn_immersive_assets(*cli, scene->get(), commands);
  // Queued last, because commands apply in order: the window, camera and assets exist by the time
  // the displays are chosen.
  commands.trigger(data::InitialRenderingMonitorsTrigger{});
}

void observe_initial_rendering_monitors_trigger(
    engine::On<data::InitialRenderingMonitorsTrigger>, engine::Res<common_kvo::CliArgs> cli,
    engine::Res<OrvaleArgs> args, engine::Res<Persisted<common_kvo::OrvaleDisplaySetup>> setups,
    std::optional<engine::Res<data::Desktop>> desktop, engine::ResMut<data::UiState> ui,
    engine::Commands commands) {
  // The sources are tried in a fixed order and the first one present wins. A named set-up that is
  // unknown or lacks monitors ends the choice with an error; it does not fall through to the grid
  // or the monitor list.
  if (const std::optional<std::string>& name = cli->orvale_display_setup) {
    logging::print_line(fmt::format("Orvale Display Setup: {}", *name));
    const auto& saved = setups->get().setups;
    const auto found = saved.find(*name);
    if (found == saved.end()) {
      log().error("Orvale Display Setup not found: {}", *name);
      return;
    }
    // Every saved panel needs a monitor of its own, while spare monitors are accepted: three saved
    // panels with two monitors are refused, with four they pass.
    if (cli->initial_rendering_monitors.size() < found->second.size()) {
      log().error("Monitor count is less than transforms count");
      return;
    }
    commands.trigger(data::ActivateOrvaleDisplaySetupTrigger{*name, found->second,
                                                             cli->initial_rendering_monitors});
    // Set only after both checks, so a refused set-up leaves the earlier name in place.
    ui->display_setup_name = *name;
    logging::print_line(fmt::format("Activated Orvale Display Setup: {}", *name));
    return;
  }
  // The grid is used even when the list of monitors is empty; the list is passed on as it is.
  if (const auto& grid = cli->fixed_row_column) {
    logging::print_line(fmt::format("Fixed Row Column: ({}, {})", grid->first, grid->second));
    commands.trigger(
        data::ActivateFixedDisplaySetupTrigger{cli->initial_rendering_monitors, *grid});
    return;
  }
  if (!cli->initial_rendering_monitors.empty()) {
    commands.trigger(data::ActivateMonitorTrigger{cli->initial_rendering_monitors});
    return;
  }
  // The desktop is optional and needed only for this last choice, so the earlier ones work without
  // it.
  if (!desktop) return;
  // An index that yields no monitor sends no trigger, and the engine starts without a first
  // display from here.
  if (auto monitor = desktop::monitor_by_index(*(*desktop)->monitors, args->monitor_index)) {
    commands.trigger(data::ActivateMonitorTrigger{{std::move(*monitor)}});
  }
}

}  // namespace orvale::plugins::setup
