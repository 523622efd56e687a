#pragma once

// The scene's link to the tracking bridge: commands to the bridge (settings through the gate),
// the bridge's events drained every fixed step, the head pose turned into the scene camera's
// rotation and position, the per-glasses state loaded and dropped as glasses come and go, the
// calibration progress text, and the automatic electrochromic film.

#include <optional>
#include <tuple>

#include "ar_bridge/ar_bridge.h"
#include "common_kvo/fusion.h"
#include "common_kvo/glass_state.h"
#include "data/app_state.h"
#include "data/glass_setting_apply_gate.h"
#include "data/glass_state_runtime.h"
#include "engine/engine.h"
#include "engine_scene/scene.h"
#include "engine_window/screen_text.h"
#include "ipc_messages/client_message.h"
#include "persistent_resources/app_settings.h"
#include "persistent_resources/persistent.h"

namespace orvale::plugins::glasses_manager {

using GlassState = persistent_resources::Persistent<common_kvo::GlassStatePersistent>;

// The text that shows the calibration's progress.
struct CalibrationProgress {};

// A change of the panels' visibility acts on the film once it has held this long.
inline constexpr double kFilmHold = 0.25;

struct FilmWatch {
  std::optional<bool> last_seen_in_view;
  double last_seen_since = 0.0;
  std::optional<bool> last_applied_in_view;
};

struct GlassesManagerPlugin {
  void build(engine::App& app) const;
  // Gives the menu, when there is one, the glasses settings page.
  void finish(engine::App& app) const;
};

// What a head pose from the glasses moves: every camera, by the glasses' state and the runtime's
// origins; the commands show the popup of 6-DoF tracking starting.
struct HeadPoseTargets {
  std::optional<engine::Res<GlassState>> glass_state;
  engine::ResMut<data::GlassStateRuntime> runtime;
  engine::Query<engine::Transform&, engine::With<engine::Camera>> cameras;
  engine::Commands scene_commands;
  using Params = std::tuple<decltype(glass_state), decltype(runtime), decltype(cameras),
                            decltype(scene_commands)>;
};

// Every fixed step: commands to the bridge (ApplyGlassSetting to the gate), one gate release, and
// every pending bridge event; head poses turn every camera, the others go to the FusionEvent
// queue.
void glasses_event_system(engine::ResMut<ar_bridge::ArBridge> bridge,
                          engine::Res<engine::Time> time,
                          engine::MessageReader<common_kvo::FusionCommand> commands,
                          engine::ResMut<data::GlassSettingApplyGate> gate,
                          engine::MessageWriter<common_kvo::FusionEvent> events,
                          HeadPoseTargets head);

// Every fixed step: the bridge's other events (connection, calibration, settings read).
void glass_state_loader(
    engine::MessageReader<common_kvo::FusionEvent> events,
    std::optional<engine::Res<GlassState>> glass_state,
    engine::ResMut<data::GlassStateRuntime> runtime,
    engine::ResMut<data::GlassSettingApplyGate> gate,
    engine::MessageWriter<ipc_messages::ClientMessage> to_ui,
    engine::Query<engine::Entity, engine_window::ScreenText&, engine::With<CalibrationProgress>>
        progress_texts,
    engine::Commands commands);

// Every frame: the film goes to its lowest level while no panel is in view and back when one is,
// each change acting once it has held for kFilmHold.
void auto_electrochromic_film_system(engine::Res<engine::Time> time,
                                     engine::Res<data::AppState> app_state,
                                     std::optional<engine::Res<GlassState>> glass_state,
                                     engine::ResMut<data::GlassStateRuntime> runtime,
                                     engine::MessageWriter<common_kvo::FusionCommand> commands,
                                     engine::Local<FilmWatch> watch);

}  // namespace orvale::plugins::glasses_manager
