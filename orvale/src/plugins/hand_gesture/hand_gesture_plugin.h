#pragma once

// Gestures of the tracked hands acting on the PC: a thumbs-up held for 0.15 s recentres (at most
// every 2 s), a pinch clicks the spot of the display panel it begins on (or, beside every panel,
// brings the cursor back to the engine's window), and a victory sign moved up or down scrolls the
// wheel, and an index finger pointing at a panel moves the cursor over that panel's display.
// Hands are known by their position in this frame's list.

#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <span>
#include <tuple>

#include <glm/vec2.hpp>

#include "common_kvo/rendering_window.h"
#include "data/app_state.h"
#include "data/desktop.h"
#include "data/pointer.h"
#include "data/triggers.h"
#include "desktop/monitors.h"
#include "engine/engine.h"
#include "engine_scene/scene.h"
#include "hand_detection/hands.h"
#include "persistent_resources/app_settings.h"
#include "persistent_resources/hand_tracking_settings.h"
#include "persistent_resources/persistent.h"
#include "plugins/hand_tracking/hand_scene.h"
#include "plugins/hand_tracking/hand_tracking_resource.h"
#include "plugins/passthrough/passthrough_plugin.h"

namespace orvale::plugins::hand_gesture {

inline constexpr float kThumbsUpHold = 0.15f;     // seconds held before it recentres
inline constexpr float kRecenterSpacing = 2.0f;   // seconds between two recenters
inline constexpr float kThumbsUpRelease = 0.12f;  // seconds without it that forget the hold

struct HandGestureEngineState {
  std::map<std::size_t, float> thumbs_up_hold;     // seconds, by hand index
  std::map<std::size_t, float> thumbs_up_release;  // seconds, by hand index
  float last_recenter = 0;                         // the app's elapsed seconds
};

enum class ScrollMode { None, Arming, LockedUp, LockedDown };

inline constexpr float kScrollArmingTravel = 10.0f;  // pixels upwards or downwards that lock
inline constexpr float kScrollDeadband = 2.5f;       // pixels a frame that count as still
inline constexpr float kScrollSettle = 0.12f;        // seconds still that return to arming

struct HandPinchManipulationState {
  bool pinch_active = false;
  std::optional<engine::Entity> pinch_target;
  std::size_t pinch_hand = 0;
  std::size_t scroll_hand = 0;
  glm::vec2 scroll_anchor{0.0f};  // the victory point of the previous frame
  float scroll_travel = 0;        // pixels upwards while arming
  float scroll_settle = 0;        // seconds held still
  ScrollMode scroll_mode = ScrollMode::None;
};

using Settings = persistent_resources::Persistent<persistent_resources::HandTrackingSettings>;

void process_hand_gestures(engine::Res<hand_tracking::PassthroughHandTrackingResource> tracked,
                           engine::Res<Settings> settings, engine::Res<engine::Time> time,
                           engine::ResMut<HandGestureEngineState> state,
                           engine::MessageWriter<data::HotKeyEvent> hot_keys);

using PrimaryWindows = engine::Query<engine::Window&, engine::With<engine::PrimaryWindow>>;
using hand_tracking::Backgrounds;
using hand_tracking::SceneCameras;

// Asks the one primary window to put the cursor at its centre.
void recenter_cursor_to_window(PrimaryWindows& primary);

// The tracked hands and what places them in the scene.
struct HandSceneInputs {
  engine::Res<hand_tracking::PassthroughHandTrackingResource> tracked;
  engine::Res<passthrough::AppSettingsResource> app_settings;
  engine::Res<data::AppState> app_state;
  SceneCameras cameras;
  Backgrounds backgrounds;
  data::PointerDisplays panels;
  using Params = std::tuple<decltype(tracked), decltype(app_settings), decltype(app_state),
                            decltype(cameras), decltype(backgrounds), decltype(panels)>;

  // The scene of this frame's hands; none while it cannot be placed.
  std::optional<hand_tracking::HandScene> scene() const;
};

// Clicks once when a pinch begins over a panel, after moving the cursor to the pinched pixel of
// that panel's display; the next click waits for the pinch to be let go.
void process_hand_pinch_click(HandSceneInputs hand, engine::Res<Settings> settings,
                              engine::ResMut<HandPinchManipulationState> state,
                              engine::Res<engine::Assets<engine::Mesh>> meshes,
                              PrimaryWindows primary, engine::Res<data::Desktop> desktop);

// A picked window holds the desktop point inside its rectangle; a display when the monitor under
// the point (truncated to whole pixels) is that display.
bool rendering_window_contains_point(const common_kvo::RenderingWindow& window, double x, double y,
                                     desktop::MonitorSource& monitors);

// Moves the cursor to the spot of a panel that the pointing hand's index tip covers, only while
// the cursor already stands on that panel's display or window.
void process_hand_pointer_hover(HandSceneInputs hand, engine::Res<Settings> settings,
                                engine::Res<HandPinchManipulationState> state,
                                engine::Res<engine::Assets<engine::Mesh>> meshes,
                                engine::Res<data::Desktop> desktop);

// One frame of the victory scroll: the wheel notches to turn (positive: up), 0 for none.
std::int64_t step_victory_scroll(HandPinchManipulationState& state,
                                 std::span<const hand_detection::HandDetection> hands,
                                 const persistent_resources::HandTrackingSettings& settings,
                                 float dt);

// Turns the desktop's wheel where the pointer is by what `step_victory_scroll` asks for.
void process_hand_victory_scroll(
    engine::Res<hand_tracking::PassthroughHandTrackingResource> tracked,
    engine::Res<Settings> settings, engine::Res<engine::Time> time,
    engine::ResMut<HandPinchManipulationState> state);

struct HandGesturePlugin {
  void build(engine::App& app) const;
};

}  // namespace orvale::plugins::hand_gesture
