#pragma once

// Brings the windowed engine up: finds the monitor asked for, opens the engine's window on it
// with the camera, the loading screen and the recenter hint, shows the first displays, removes
// the loading screen once the pipelines are compiled and then goes borderless full screen. Also
// keeps the cursor icon in step with the buttons, ends the engine when its window is closed and
// shows or hides the recenter hint.

#include <cstdint>
#include <optional>
#include <string_view>

#include "common_kvo/cli_args.h"
#include "common_kvo/orvale_display_setup.h"
#include "data/app_state.h"
#include "data/desktop.h"
#include "data/start_options.h"
#include "data/triggers.h"
#include "data/ui_state.h"
#include "engine/engine.h"
#include "engine_scene/scene.h"
#include "engine_window/render_frame.h"
#include "persistent_resources/app_settings.h"
#include "persistent_resources/immersive_scene.h"
#include "persistent_resources/persistent.h"
#include "plugins/setup/setup_components.h"

namespace orvale::plugins::setup {

struct SetupPlugin {
  void build(engine::App& app) const;
};

template <class R>
using Persisted = persistent_resources::Persistent<R>;

// Window, camera, loading screen, recenter hint and immersive assets; then the first displays.
void observe_setup_camera_trigger(
    engine::On<data::SetupCameraTrigger> trigger, engine::Res<common_kvo::CliArgs> cli,
    engine::Res<OrvaleArgs> args,
    engine::Res<Persisted<persistent_resources::AppSettings>> settings,
    engine::Res<Persisted<persistent_resources::ImmersiveScenePersistent>> scene,
    engine::Query<engine::Entity, engine::Window&, engine::With<engine::PrimaryWindow>> primary,
    engine::ResMut<data::AppState> state, engine::Commands commands);

// The displays of the start-up record: a saved set-up, a fixed grid, the listed monitors, or the
// desktop's monitor at the command line's index.
void observe_initial_rendering_monitors_trigger(
    engine::On<data::InitialRenderingMonitorsTrigger> trigger, engine::Res<common_kvo::CliArgs> cli,
    engine::Res<OrvaleArgs> args, engine::Res<Persisted<common_kvo::OrvaleDisplaySetup>> setups,
    std::optional<engine::Res<data::Desktop>> desktop, engine::ResMut<data::UiState> ui,
    engine::Commands commands);

// An immersive asset is an environment image when its path ends in ".exr" or ".hdr" (exact case).
bool is_environment_image(std::string_view path);

inline constexpr std::uint8_t kReadyFramesBeforeShowing = 30;
inline constexpr std::uint32_t kFramesBeforeFullScreen = 4;

// After 30 frames with ready pipelines: "Pipelines is ready", the loading screen goes.
void remove_windows_loading_state(
    engine::Res<engine_window::PipelinesReady> ready,
    engine::Query<engine::Entity, engine::With<data::LoadingScreen>> loading,
    engine::Commands commands, engine::Local<std::uint8_t> ready_frames);

struct FullScreenProgress {
  std::uint32_t frames = 0;
  bool done = false;
};

// From the fifth frame with a desired monitor and one primary window, in the first with ready
// pipelines: the window goes borderless full screen on the desired monitor.
void set_full_screen_on_windows_after_delay(
    std::optional<engine::Res<engine_window::PipelinesReady>> ready,
    engine::ResMut<DesiredMonitor> desired,
    engine::Query<engine::Window&, engine::With<engine::PrimaryWindow>> primary,
    engine::Local<FullScreenProgress> progress);

// A button released: the pointer icon on every window; else a button pressed: the move icon.
void update_cursor_icon(engine::Res<engine::ButtonInput<engine::MouseButton>> buttons,
                        engine::Query<engine::CursorIcon&, engine::With<engine::Window>> icons);

void update_recenter_overlay_visibility(
    engine::Res<data::AppState> state,
    engine::Query<engine::Visibility&, engine::With<RecenterOverlay>> overlays);

// A close request of the primary window ends the engine with success.
void handle_window_close(engine::MessageReader<engine::WindowCloseRequested> requests,
                         engine::Query<engine::Entity, engine::With<engine::PrimaryWindow>> primary,
                         engine::MessageWriter<engine::AppExit> exits);

}  // namespace orvale::plugins::setup
