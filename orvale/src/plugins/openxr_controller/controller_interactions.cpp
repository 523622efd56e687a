/*
 * Turns one frame of controller input into desktop mouse events, window handle actions and
 * movement of the tracking root. The update settles in turn who owns the cursor, the buttons, the
 * beam and what it hits, the stick and last the trigger; later steps rely on the results of
 * earlier ones. XrControllerInteractionState carries what must outlive the frame: the button
 * states that reveal a new press, the last cursor and beam that decide ownership, the panel last
 * pressed and the running handle action. A handle under the beam takes precedence over a panel,
 * whichever is nearer.
 */
#include "plugins/openxr_controller/controller_interactions.h"

#include <algorithm>
#include <cmath>
#include <string>

#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>

#include "input_hooks/simulated_input.h"
#include "logging/log_target.h"
#include "logging/print_line.h"
#include "openxr_binding/actions.h"
#include "plugins/openxr_controller/finite.h"
#include "plugins/openxr_controller/handle_action.h"
#include "plugins/openxr_controller/panel_hit.h"
#include "plugins/panel_pointer/panel_pointer.h"

namespace orvale::plugins::openxr_controller {
namespace {

spdlog::logger& log() {
  static spdlog::logger& target = logging::log_target("orvale::plugins::openxr_controller");
  return target;
}

// False, with the "Error: " line, when the event could not be injected.
bool inject(const input_hooks::HookEventKind& event) {
  auto sent = input_hooks::simulate_input(event);
  if (!sent) logging::print_line("Error: " + sent.error().message);
  return sent.has_value();
}

// The release is sent only after a successful press, so a failed press does not leave a lone
// button-up behind.
void right_click() {
  if (inject(input_hooks::ButtonDown{input_hooks::HookButton::Right}))
    inject(input_hooks::ButtonUp{input_hooks::HookButton::Right});
}

// The triggers stay analogue because the caller first picks the one of the active hand and then
// compares it with kPressed. Both grips share one flag, so squeezing the second while the first is
// held is not a new press.
struct Controls {
  float left_trigger = 0.0f;
  float right_trigger = 0.0f;
  bool grip = false;
  XrVector2f right_stick{0.0f, 0.0f};
  XrVector2f left_stick{0.0f, 0.0f};
  bool primary = false;
  bool secondary = false;
};

Controls read_controls(const openxr_binding::OxrSession& session,
                       const OpenXrControllerActions& actions) {
  using namespace openxr_binding;
  return {.left_trigger = read_action_float(session, *actions.left_trigger),
          .right_trigger = read_action_float(session, *actions.right_trigger),
          .grip = read_action_float(session, *actions.left_squeeze) > kPressed ||
                  read_action_float(session, *actions.right_squeeze) > kPressed,
          .right_stick = read_action_vector2(session, *actions.right_thumbstick),
          .left_stick = read_action_vector2(session, *actions.left_thumbstick),
          .primary = read_action_boolean(session, *actions.primary_button),
          .secondary = read_action_boolean(session, *actions.secondary_button)};
}

// The right stick wins once either axis passes 0.12, even if the left is pushed further; the two
// are not added. Right (0.05, 0.10) with left (0.5, 0.03) gives (0.5, 0.03): the weaker axis
// passes through unfiltered, so callers need their own limits for it.
glm::vec2 stick_of(const Controls& controls) {
  const XrVector2f r = controls.right_stick;
  if (std::abs(r.x) > 0.12f || std::abs(r.y) > 0.12f) return {r.x, r.y};
  const XrVector2f l = controls.left_stick;
  if (std::max(std::abs(l.x), std::abs(l.y)) > 0.12f) return {l.x, l.y};
  return {0.0f, 0.0f};
}

// The info pointer borrows the component found by the query, so this value is for use within the
// frame and does not belong in the interaction state.
struct PointedPanel {
  engine::Entity entity;
  float distance = 0.0f;
  glm::vec2 pixel{0.0f};
  const data::VideoRendererInfo* info = nullptr;
};

// The handle is the entity whose child elements light up; the display is the panel that its
// actions change.
struct HoveredHandle {
  engine::Entity handle;
  engine::Entity display;
  HandleHover hover;
};

// The nearest handle under the beam, the first found on equal distance.
std::optional<HoveredHandle> hovered_handle(const engine::Ray3d& beam, const HandleQuery& handles) {
  std::optional<HoveredHandle> nearest;
  for (auto [entity, transform, handle] : handles) {
    if (!is_finite(transform.matrix())) continue;
    const auto hover = beam_handle_hover(beam, transform.matrix());
    // A NaN distance accepted first could not be displaced, because comparisons with NaN are
    // false. The x is checked too, since a curvature may be computed from it.
    if (!hover || !std::isfinite(hover->distance) || !std::isfinite(hover->x)) continue;
    if (!nearest || hover->distance < nearest->hover.distance)
      nearest = HoveredHandle{entity, handle.display, *hover};
  }
  return nearest;
}

// Hovering the curvature track lights its knob as well, but hovering the knob leaves the track
// dark.
bool lights(HandlePart element, HandlePart hovered) {
  return element == hovered ||
         (hovered == HandlePart::Curvature && element == HandlePart::CurvatureKnob);
}

// Only the hovered handle's part lights up; every other part shows its normal material.
void highlight(const std::optional<HoveredHandle>& hovered, HandleElementQuery& elements) {
  for (auto [element, parent, material] : elements) {
    const bool lit =
        hovered && parent.get() == hovered->handle && lights(element.part, hovered->hover.part);
    const auto& wanted = lit ? element.highlight_material : element.normal_material;
    // Writing only on a difference leaves elements whose look has not changed untouched.
    if (!(material.material == wanted)) material.material = wanted;
  }
}

// Starts the action of the hovered part of a handle for the pointer of hand `is_left`.
void start_handle_action(XrControllerInteractionState& state, const HoveredHandle& hovered,
                         const engine::GlobalTransform& pointer, bool is_left,
                         const PanelPlaceQuery& panel_places, PanelQuery& panels,
                         engine::Assets<engine::Mesh>& meshes) {
  const engine::Entity display = hovered.display;
  switch (hovered.hover.part) {
    case HandlePart::Move:
      if (const engine::Transform* place = panel_places.get(display)) {
        // The poses of pointer and panel at the moment of the press are kept together, so that
        // movement can be measured from them. If the display has no place, no action starts, yet
        // the press is still used up.
        state.active_handle_action =
            TranslationMove{.hand = is_left,
                            .display = display,
                            .start_pointer_position = pointer.translation(),
                            .start_display_transform = *place};
        log().info("Started Translation Move for window {}", display);
      }
      return;
    case HandlePart::Rotate:
      if (const engine::Transform* place = panel_places.get(display)) {
        state.active_handle_action =
            WristRotate{.hand = is_left,
                        .display = display,
                        .start_pointer_rotation = glm::normalize(pointer.rotation()),
                        .start_display_rotation = place->rotation,
                        .start_display_translation = place->translation};
        log().info("Started Wrist Rotate for window {}", display);
      }
      return;
    case HandlePart::Curvature:
    case HandlePart::CurvatureKnob: {
      // The curvature follows from the absolute spot on the handle, so the panel takes the value
      // under the beam at the press itself, before any sliding. That is why no start value is
      // stored.
      const float curvature = curvature_at(hovered.hover.x);
      if (auto panel = panels.get(display)) {
        auto& [entity, world, info] = *panel;
        apply_curvature(info, curvature, meshes);
      }
      state.active_handle_action =
          CurvatureSlide{.hand = is_left, .display = display, .handle = hovered.handle};
      log().info("Started Curvature slide for window {} at {}", display, curvature);
      return;
    }
  }
}

std::optional<PointedPanel> pointed_panel(const engine::Ray3d& beam, const PanelQuery& panels) {
  std::optional<PointedPanel> nearest;
  for (auto [entity, transform, info] : panels) {
    const auto hit = beam_panel_hit(beam, transform.matrix(), info.panel_size, info.curvature);
    if (!hit || !std::isfinite(hit->distance) || !std::isfinite(hit->uv.x) ||
        !std::isfinite(hit->uv.y))
      continue;
    // The strict comparison keeps the first panel on equal distances. The pixel is worked out only
    // for a hit that is the nearest so far.
    if (!nearest || hit->distance < nearest->distance)
      nearest = PointedPanel{entity, hit->distance, pointed_pixel(*hit, info), &info};
  }
  return nearest;
}

// Called after the controller has moved the cursor, so that the next frame's mouse check measures
// from the new place and does not take the controller's own jump for a hand on the mouse. If the
// position can't be read, the former one stays.
void note_cursor(XrControllerInteractionState& state) {
  if (auto at = input_hooks::cursor_position()) state.last_cursor_position = {{at->x, at->y}};
}

void move_cursor(XrControllerInteractionState& state, const PointedPanel& panel,
                 const data::Desktop* desktop) {
  if (desktop)
    panel_pointer::simulate_pointer_on_display(panel.info->rendering_window, panel.pixel,
                                               *desktop->monitors, *desktop->input);
  note_cursor(state);
}

// Rotates the root about `axis` through `pivot`; its rotation is pre-multiplied.
void turn_about(engine::Transform& root, glm::vec3 pivot, glm::vec3 axis, float angle) {
  const glm::quat turn = glm::angleAxis(angle, axis);
  // Carrying the origin round with the rotation keeps the pivot where it is: a root at (1, 0, 0),
  // turned a quarter about +Y through the world origin, ends at (0, 0, -1).
  root.translation = pivot + turn * (root.translation - pivot);
  root.rotation = turn * root.rotation;
}

void move_wearer(engine::Transform& root, const openxr_binding::OxrViews* views, glm::vec2 stick,
                 bool turning, float dt) {
  glm::quat head_rotation = root.rotation;
  glm::vec3 head_position = root.translation;
  if (views && !views->views.empty()) {
    // View poses are relative to the tracking root, so they go through the root's rotation and
    // translation to reach the world. Without views the root itself stands in for the head.
    const XrPosef& pose = views->views.front().pose;
    head_rotation = root.rotation * openxr_binding::to_unit_quat(pose.orientation);
    head_position = root.translation +
                    root.rotation * glm::vec3(pose.position.x, pose.position.y, pose.position.z);
  }
  const glm::vec3 right = head_rotation * glm::vec3(1, 0, 0);
  if (turning) {
    // Turning about the head and not the root's origin keeps the wearer from being swung sideways.
    // Full right for 0.01 s gives -0.02 radians about Y, a turn to the right. The 0.08 limit drops
    // a slight push on the weaker axis. The pivot and the pitch axis were both taken before this
    // turn.
    if (std::abs(stick.x) > 0.08f) turn_about(root, head_position, {0, 1, 0}, -2 * stick.x * dt);
    if (std::abs(stick.y) > 0.08f) turn_about(root, head_position, right, 2 * stick.y * dt);
    return;
  }
  // Forward includes the head's pitch, so pushing the stick while looking up also lifts the
  // wearer. A full push moves 3 units a second, 0.03 in a 0.01 s frame.
  const glm::vec3 forward = head_rotation * glm::vec3(0, 0, -1);
  root.translation += (right * stick.x + forward * stick.y) * 3.0f * dt;
}

// The flag is cleared whatever the injection returns, so one release is attempted for each held
// button.
void release_left_button(XrControllerInteractionState& state) {
  inject(input_hooks::ButtonUp{input_hooks::HookButton::Left});
  state.left_button_held = false;
  log().info("Trigger release -> Mouse Up");
}

}  // namespace

void update_controller_interactions(ControllerReadings readings,
                                    std::optional<engine::Res<data::Desktop>> desktop,
                                    engine::ResMut<XrControllerInteractionState> state_res,
                                    std::optional<engine::ResMut<data::UiState>> ui,
                                    engine::ResMut<engine::Assets<engine::Mesh>> meshes,
                                    ControllerScene scene) {
  if (!readings.actions) return;
  XrControllerInteractionState& state = *state_res;
  const Controls controls = read_controls(*readings.session, **readings.actions);

  // The physical mouse takes the cursor back by moving more than 3 pixels.
  if (auto at = input_hooks::cursor_position()) {
    if (state.last_cursor_position && state.controller_owns_cursor) {
      const double dx = at->x - state.last_cursor_position->first;
      const double dy = at->y - state.last_cursor_position->second;
      // Squared distances save the root: a step of (2, 2) gives 8 and is ignored, (3, 1) gives 10
      // and counts. The step is measured since the last noted position, not summed over frames.
      if (dx * dx + dy * dy > 9.0) {
        state.controller_owns_cursor = false;
        // Forgetting the old beam sends this frame to the branch below that records a new one.
        // Otherwise the beam could be compared with a stale pose and take the cursor straight
        // back.
        state.last_ray_direction.reset();
        state.last_ray_origin.reset();
        log().debug("Physical mouse movement detected -> Mouse takes over cursor");
      }
    }
    state.last_cursor_position = {{at->x, at->y}};
  }

  if (controls.primary && !state.primary_down) {
    state.controller_owns_cursor = true;
    if (ui) (*ui)->menu_open = !(*ui)->menu_open;
  }
  // Stored after the comparison above, which needs last frame's value to act once per press and
  // not on every frame the button is held.
  state.primary_down = controls.primary;
  if (controls.secondary && !state.secondary_down) {
    state.controller_owns_cursor = true;
    right_click();
    log().info("Secondary button -> Right Click");
  }
  state.secondary_down = controls.secondary;
  if (controls.grip && !state.grip_down) {
    state.grip_down = true;
    state.controller_owns_cursor = true;
    right_click();
    log().info("Side grip -> Right Click");
  } else if (!controls.grip) {
    state.grip_down = false;
  }

  // The right pointer, else the left one.
  std::optional<std::pair<engine::GlobalTransform, bool>> active;
  for (auto [transform, pointer] : scene.pointers) {
    // A right pointer replaces a left one but not the reverse, so the query's order does not
    // matter.
    if (!active || (active->second && !pointer.is_left)) active = {{transform, pointer.is_left}};
  }
  if (!active) return;
  const engine::Ray3d beam{active->first.translation(), active->first.forward()};
  if (!is_finite(beam.origin) || !is_finite(beam.direction)) return;
  const float trigger = active->second ? controls.left_trigger : controls.right_trigger;
  const bool pressed = trigger > kPressed;

  // Beam motion or the trigger takes the cursor from the mouse.
  if (!state.controller_owns_cursor && state.last_ray_direction && state.last_ray_origin) {
    // Rounding can lift the dot product of two unit vectors just above 1, where acos yields NaN
    // and the test below would fail; the clamp prevents that.
    const float turned = std::acos(std::clamp(
        glm::dot(glm::normalize(beam.direction), glm::normalize(*state.last_ray_direction)), -1.0f,
        1.0f));
    // While the mouse owns the cursor the reference beam stays put, so slow drift adds up: three
    // steps of 0.01 in one direction make 0.03 and pass the limit. The angle limit is about 1.4
    // degrees.
    if (pressed || glm::distance(beam.origin, *state.last_ray_origin) > 0.025f || turned > 0.025f) {
      state.controller_owns_cursor = true;
      state.last_ray_direction = beam.direction;
      state.last_ray_origin = beam.origin;
      log().debug("Controller motion/trigger detected -> Controller takes over cursor");
    }
  } else {
    state.last_ray_direction = beam.direction;
    state.last_ray_origin = beam.origin;
  }

  const std::optional<HoveredHandle> hovered = hovered_handle(beam, scene.handles);
  // Runs with an empty hover too, which is what returns the last lit part to its normal material.
  highlight(hovered, scene.elements);
  const std::optional<PointedPanel> panel = pointed_panel(beam, scene.panels);
  const bool handle_busy = state.active_handle_action.has_value() || hovered.has_value();
  const glm::vec2 stick = stick_of(controls);

  // The stick scrolls over a panel and moves the wearer over nothing.
  if (!handle_busy && panel && !pressed &&
      (std::abs(stick.x) > 0.12f || std::abs(stick.y) > 0.12f) &&
      readings.time->elapsed_secs() - state.last_scroll_time > 0.05f) {
    state.controller_owns_cursor = true;
    // The cast cuts toward zero: 0.5 becomes 6 steps, while a weaker axis at 0.05 becomes 0. The
    // time check above limits this to fewer than 20 scrolls a second.
    const auto dx = static_cast<std::int64_t>(stick.x * 12);
    const auto dy = static_cast<std::int64_t>(stick.y * 12);
    if (dx != 0 || dy != 0) inject(input_hooks::WheelScroll{dx, dy});
    state.last_scroll_time = readings.time->elapsed_secs();
  }
  if (!handle_busy && !panel && !state.left_button_held &&
      (std::abs(stick.x) > 0.08f || std::abs(stick.y) > 0.08f)) {
    state.controller_owns_cursor = true;
    if (auto root = scene.roots.single()) {
      // Either hand's trigger switches from walking to turning, not just the active pointer's.
      const bool turning = controls.left_trigger > kPressed || controls.right_trigger > kPressed;
      move_wearer(*root, readings.views ? &**readings.views : nullptr, stick, turning,
                  readings.time->delta_secs());
    }
  }

  const data::Desktop* shown = desktop ? &**desktop : nullptr;
  // Evaluated anew at each call, so it sees the ownership and pressed panel that the press branch
  // has just set.
  const auto follows = [&] {
    return !state.active_handle_action && !hovered && state.controller_owns_cursor && panel &&
           (!state.pressed_display || *state.pressed_display == panel->entity);
  };
  if (pressed) {
    if (!state.trigger_down) {
      // Set even when the beam hits nothing, so a trigger pulled in empty space and then swept
      // onto a panel does not click there.
      state.trigger_down = true;
      if (hovered) {
        start_handle_action(state, *hovered, active->first, active->second, scene.panel_places,
                            scene.panels, *meshes);
        return;
      }
      if (panel) {
        state.controller_owns_cursor = true;
        state.pressed_display = panel->entity;
        // The cursor moves before the button goes down, so the click lands on the pixel pointed
        // at.
        move_cursor(state, *panel, shown);
        inject(input_hooks::ButtonDown{input_hooks::HookButton::Left});
        state.left_button_held = true;
        log().info("Trigger press on window {} -> Mouse Down", panel->entity);
      }
    }
    if (follows() && state.left_button_held) move_cursor(state, *panel, shown);
    return;
  }
  if (state.trigger_down) {
    state.trigger_down = false;
    if (state.active_handle_action) {
      state.active_handle_action.reset();
      log().info("Handle action completed");
    } else if (state.left_button_held) {
      // The button goes up before the cursor moves below, so a drag ends where it was last moved
      // to.
      release_left_button(state);
    }
  }
  if (follows()) move_cursor(state, *panel, shown);
}

void release_held_left_button(engine::ResMut<XrControllerInteractionState> state) {
  // If the trigger is still pulled at the next update, it counts as a new press.
  state->trigger_down = false;
  if (state->left_button_held) release_left_button(*state);
}

}  // namespace orvale::plugins::openxr_controller
