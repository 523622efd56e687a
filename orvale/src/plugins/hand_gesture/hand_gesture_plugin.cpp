/*
 * Turns tracked hands into desktop input: a pinch clicks, a pointing finger moves the cursor, a
 * victory sign scrolls and a held thumbs up asks for a recenter. The pinch, scroll and hover
 * systems share HandPinchManipulationState, through which an active pinch stops scrolling and
 * either of them holds back hovering. Thumbs up keeps its own timers in HandGestureEngineState.
 * Click and hover find their target by testing a hand point against the display panels of the
 * current scene.
 */
#include "plugins/hand_gesture/hand_gesture_plugin.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <limits>
#include <variant>

#include <fmt/format.h>

#include "data/conditions.h"
#include "desktop/rendering_windows.h"
#include "input_hooks/simulated_input.h"
#include "logging/log_target.h"
#include "logging/print_line.h"
#include "plugins/hand_gesture/hand_predicates.h"
#include "plugins/panel_pointer/panel_pointer.h"

namespace orvale::plugins::hand_gesture {
namespace {

spdlog::logger& log() {
  static spdlog::logger& target = logging::log_target("orvale::plugins::hand_gesture");
  return target;
}

// At least one whole step; halves round away from zero.
std::int64_t whole_steps(float value) {
  return std::max<std::int64_t>(std::lround(value), 1);
}

void report(const std::expected<void, input_hooks::SimulateError>& injected) {
  if (!injected) logging::print_line(fmt::format("Error: {}", injected.error().message));
}

// A desktop coordinate as a whole pixel: truncated, saturated at the ends, NaN as 0.
std::int32_t whole_pixel(double value) {
  // std::clamp would let NaN through, and converting NaN or an out-of-range double to an integer
  // is undefined behaviour.
  if (std::isnan(value)) return 0;
  constexpr double kLowest = std::numeric_limits<std::int32_t>::min();
  constexpr double kHighest = std::numeric_limits<std::int32_t>::max();
  return static_cast<std::int32_t>(std::clamp(value, kLowest, kHighest));
}

}  // namespace

bool rendering_window_contains_point(const common_kvo::RenderingWindow& window, double x, double y,
                                     desktop::MonitorSource& monitors) {
  if (std::holds_alternative<common_kvo::window_type::PickedTarget>(window.window_type)) {
    const double left = window.x;
    const double top = window.y;
    // Left and top edges belong to the window, right and bottom do not: with left 0 and width
    // 1920, x 1919.5 is inside and 1920 is outside.
    return left <= x && x < left + window.width && top <= y && y < top + window.height;
  }
  // Other window types are judged by the monitor they stand for, in whole pixels.
  return desktop::is_point_on_monitor(monitors, window, whole_pixel(x), whole_pixel(y));
}

std::optional<hand_tracking::HandScene> HandSceneInputs::scene() const {
  return hand_tracking::hand_scene(tracked->frame_width, tracked->frame_height, app_settings->get(),
                                   *app_state, cameras, backgrounds, panels);
}

void recenter_cursor_to_window(PrimaryWindows& primary) {
  auto window = primary.single();
  if (!window) return;
  engine::Window& engine_window = *window;
  // The middle of the window: 1280×720 gives (640, 360).
  engine_window.cursor_warp =
      glm::vec2(engine_window.resolution.width() / 2.0f, engine_window.resolution.height() / 2.0f);
  log().info("Hand gesture: pinch outside display -> back to Orvale");
}

// Clicks once per pinch. pinch_active is set when a pinch has been handled and cleared when no
// hand pinches, so holding the fingers together does not repeat the click.
void process_hand_pinch_click(HandSceneInputs hand, engine::Res<Settings> settings,
                              engine::ResMut<HandPinchManipulationState> state,
                              engine::Res<engine::Assets<engine::Mesh>> meshes,
                              PrimaryWindows primary, engine::Res<data::Desktop> desktop) {
  if (!settings->get().pinch_click_enabled) {
    // Cleared while switched off, so a stale pinch neither blocks scrolling nor swallows the first
    // click after switching on.
    state->pinch_active = false;
    return;
  }
  const std::optional<hand_tracking::HandScene> scene = hand.scene();
  // Without a scene pinch_active stays as it was, so a pinch held across such a gap does not click
  // a second time.
  if (!scene) return;
  const auto& hands = hand.tracked->hands;
  // The first pinching hand in the list counts. Since any pinching hand keeps pinch_active set, a
  // second hand that starts pinching meanwhile does not click.
  const auto pinching = std::ranges::find_if(hands, is_pinch);
  if (pinching == hands.end()) {
    state->pinch_active = false;
    return;
  }
  if (state->pinch_active) return;
  const std::optional<glm::vec2> point = pinch_point(*pinching);
  // pinch_active is not set here, so the same pinch is tried again on the next update.
  if (!point) return;
  const std::optional<data::PanelHit> hit =
      data::ray_hit_display_panel(scene->view, *point, scene->eye, scene->panels, *meshes);
  if (!hit) {
    // A pinch beside the displays counts as handled too, so the cursor is brought back once and
    // not on every update of a held pinch.
    recenter_cursor_to_window(primary);
    state->pinch_target.reset();
  } else {
    // The cursor may stand on another display: the click goes where the hand pinched.
    const auto panel = std::ranges::find(scene->panels, hit->panel, &data::DisplayPanel::entity);
    // The pointer has to be moved before the click, because send_left_click carries no position.
    // The panel is used without a check since the hit was found in this same list.
    panel_pointer::simulate_pointer_on_display(panel->info->rendering_window, hit->pixel,
                                               *desktop->monitors, *desktop->input);
    report(input_hooks::send_left_click());
    state->pinch_target = hit->panel;
  }
  state->pinch_active = true;
  state->pinch_hand = static_cast<std::size_t>(std::distance(hands.begin(), pinching));
}

void process_hand_pointer_hover(HandSceneInputs hand, engine::Res<Settings> settings,
                                engine::Res<HandPinchManipulationState> state,
                                engine::Res<engine::Assets<engine::Mesh>> meshes,
                                engine::Res<data::Desktop> desktop) {
  const persistent_resources::HandTrackingSettings& gestures = settings->get();
  // Hovering would pull the cursor away from a click or a scroll in progress. Each state is tested
  // together with its setting, so a state left over from a gesture now switched off does not block
  // hovering.
  if (!gestures.pointer_hover_enabled || (gestures.pinch_click_enabled && state->pinch_active) ||
      (gestures.victory_scroll_enabled && state->scroll_mode != ScrollMode::None))
    return;
  const std::optional<hand_tracking::HandScene> scene = hand.scene();
  if (!scene) return;
  // The cursor is asked for only when a hand points: each question is a round trip to X.
  const std::optional<std::size_t> pointing = find_pointer_hand(hand.tracked->hands, gestures);
  if (!pointing) return;
  const std::optional<glm::vec2> tip = index_tip_point(hand.tracked->hands[*pointing]);
  if (!tip) return;
  const std::optional<input_hooks::CursorPosition> cursor = input_hooks::cursor_position();
  if (!cursor) return;
  const std::optional<data::PanelHit> hit =
      data::ray_hit_display_panel(scene->view, *tip, scene->eye, scene->panels, *meshes);
  if (!hit) return;
  const auto panel = std::ranges::find(scene->panels, hit->panel, &data::DisplayPanel::entity);
  const common_kvo::RenderingWindow& window = panel->info->rendering_window;
  // Hovering moves the cursor only within the display it is already on; pointing at another
  // display leaves it where it is, and a pinch there is what takes it across.
  if (!rendering_window_contains_point(window, cursor->x, cursor->y, *desktop->monitors)) return;
  panel_pointer::simulate_pointer_on_display(window, hit->pixel, *desktop->monitors,
                                             *desktop->input);
}

// Times each hand by its index in the list: hold adds up thumbs-up time, release adds up the time
// since the sign was lost.
void process_hand_gestures(engine::Res<hand_tracking::PassthroughHandTrackingResource> tracked,
                           engine::Res<Settings> settings, engine::Res<engine::Time> time,
                           engine::ResMut<HandGestureEngineState> state,
                           engine::MessageWriter<data::HotKeyEvent> hot_keys) {
  auto& hold = state->thumbs_up_hold;
  auto& release = state->thumbs_up_release;
  if (!settings->get().thumbs_up_recenter_enabled) {
    hold.clear();
    release.clear();
    return;
  }
  const std::size_t count = tracked->hands.size();
  // Drops the timers of indices that no longer exist: with one hand left, keys from 1 upwards go.
  // A hand that appears later then starts from zero.
  hold.erase(hold.lower_bound(count), hold.end());
  release.erase(release.lower_bound(count), release.end());

  const float dt = time->delta_secs();
  for (std::size_t i = 0; i < count; ++i) {
    if (is_thumbs_up(tracked->hands[i])) {
      // Seeing the sign again ends the interruption, so separate short gaps do not add up to a
      // release.
      release.erase(i);
      // A missing key starts at 0, so the first update with the sign counts its own dt.
      if ((hold[i] += dt) < kThumbsUpHold) continue;
      const float now = time->elapsed_secs();
      if (now - state->last_recenter >= kRecenterSpacing) {
        log().info("Hand gesture: thumbs up hold -> recenter");
        hot_keys.write({common_kvo::HotKeyAction::Recenter});
        state->last_recenter = now;
      }
      // Erased even when the spacing held the recenter back, so the next one takes a full new
      // hold.
      hold.erase(i);
    } else if ((release[i] += dt) >= kThumbsUpRelease) {
      // Only a gap of at least kThumbsUpRelease loses the hold; a shorter dropout of the detection
      // pauses it.
      hold.erase(i);
      release.erase(i);
    }
  }
}

// Returns the wheel notches for this update, positive for up. The mode goes from None to Arming
// when the sign appears, to a locked direction after enough travel, and back to Arming when the
// hand rests. Losing the sign, a pinch or the setting being off returns it to None.
std::int64_t step_victory_scroll(HandPinchManipulationState& state,
                                 std::span<const hand_detection::HandDetection> hands,
                                 const persistent_resources::HandTrackingSettings& settings,
                                 float dt) {
  if (!settings.victory_scroll_enabled || state.pinch_active) {
    state.scroll_mode = ScrollMode::None;
    return 0;
  }
  const auto victory = std::ranges::find_if(hands, is_victory);
  const auto* index_tip = victory == hands.end() ? nullptr : hand_detection::landmark(*victory, 8);
  const auto* middle_tip =
      victory == hands.end() ? nullptr : hand_detection::landmark(*victory, 12);
  if (!index_tip || !middle_tip) {
    state.scroll_mode = ScrollMode::None;
    return 0;
  }
  const std::size_t hand = static_cast<std::size_t>(std::distance(hands.begin(), victory));
  // The limits keep base between 1 (3 × 0.25 = 0.75, rounded) and 9 notches.
  const float s = std::clamp(settings.victory_scroll_sensitivity, 0.25f, 3.0f);
  const glm::vec2 p(static_cast<float>((index_tip->x + middle_tip->x) * 0.5),
                    static_cast<float>((index_tip->y + middle_tip->y) * 0.5));

  // A sign just seen, or one at another index, only sets the anchor; measuring from the other
  // hand's position would look like a large jump.
  if (state.scroll_mode == ScrollMode::None || state.scroll_hand != hand) {
    state.scroll_hand = hand;
    state.scroll_anchor = p;
    state.scroll_travel = 0;
    state.scroll_settle = 0;
    state.scroll_mode = ScrollMode::Arming;
    return 0;
  }

  const std::int64_t base = whole_steps(3.0f * s);
  // Time always advances a little, so a zero dt cannot stall the settle timer.
  dt = std::max(dt, 0.0001f);
  const float dy = p.y - state.scroll_anchor.y;  // positive: the hand moves down
  // The anchor follows the hand, so dy is the movement since the last update and not since the
  // gesture began.
  state.scroll_anchor = p;

  const auto lock = [&](ScrollMode mode, const char* direction) {
    state.scroll_mode = mode;
    state.scroll_travel = 0;
    state.scroll_settle = 0;
    log().info("Hand gesture: victory scroll locked {}", direction);
  };
  if (state.scroll_mode == ScrollMode::Arming) {
    // Travel is signed, so trembling cancels out: 5 up and 5 down leave 0, and only steady
    // movement one way reaches the threshold.
    state.scroll_travel -= dy;
    if (state.scroll_travel >= kScrollArmingTravel)
      lock(ScrollMode::LockedUp, "up");
    else if (state.scroll_travel <= -kScrollArmingTravel)
      lock(ScrollMode::LockedDown, "down");
    // Nothing scrolls while arming, not even in the update that locks the direction.
    return 0;
  }

  // Rest time adds up only over consecutive updates within the deadband; a larger movement resets
  // it. Once settled, the direction has to be chosen anew through Arming.
  if (std::abs(dy) <= kScrollDeadband) {
    state.scroll_settle += dt;
    if (state.scroll_settle >= kScrollSettle) {
      state.scroll_mode = ScrollMode::Arming;
      state.scroll_travel = 0;
      state.scroll_settle = 0;
    }
    return 0;
  }
  state.scroll_settle = 0;
  const bool up = dy < 0;
  const bool locked_up = state.scroll_mode == ScrollMode::LockedUp;
  if (up != locked_up) {
    // A turn against the locked direction locks the other one with a single step.
    state.scroll_mode = up ? ScrollMode::LockedUp : ScrollMode::LockedDown;
    // Reversing skips Arming, so one movement beyond the deadband is enough; the first step back
    // is base alone, without the time factor.
    return up ? base : -base;
  }
  // The amount depends on elapsed time and sensitivity, not on how far the hand moved. With s 1
  // and dt 1/60 the factor 0.4 is raised to 1, giving 3 notches; with dt 0.1 it is 2.4, rounded to
  // 2, giving 6.
  const std::int64_t notches = base * whole_steps(dt * s * 24.0f);
  return up ? notches : -notches;
}

void process_hand_victory_scroll(
    engine::Res<hand_tracking::PassthroughHandTrackingResource> tracked,
    engine::Res<Settings> settings, engine::Res<engine::Time> time,
    engine::ResMut<HandPinchManipulationState> state) {
  const std::int64_t notches =
      step_victory_scroll(*state, tracked->hands, settings->get(), time->delta_secs());
  if (notches != 0) report(input_hooks::send_wheel_scroll(0, notches));
}

void HandGesturePlugin::build(engine::App& app) const {
  // One run condition covers the whole group, so while it is false no gesture timer or mode
  // changes.
  app.init_resource<HandGestureEngineState>()
      .init_resource<HandPinchManipulationState>()
      .add_systems(engine::Update, engine::group(engine::fn<process_hand_gestures>,
                                                 engine::fn<process_hand_pinch_click>,
                                                 engine::fn<process_hand_victory_scroll>,
                                                 engine::fn<process_hand_pointer_hover>)
                                       .run_if(engine::fn<data::hand_tracking_runtime_enabled>));
}

}  // namespace orvale::plugins::hand_gesture
