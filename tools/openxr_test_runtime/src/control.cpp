// The test-facing C functions of control.h.

#include "openxr_test_runtime/control.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "pose_math.h"
#include "state.h"

// C linkage keeps the names unmangled, and default visibility keeps them exported even when the
// library is built with hidden symbols.
#define OXTR_EXPORT extern "C" __attribute__((visibility("default")))

using namespace oxtr;

// Parsing comes before the lock and the reset, so text that does not parse returns -1 and leaves
// the running state as it was.
OXTR_EXPORT int oxtr_set_scenario(const char* json) {
  auto scenario = parse_scenario(json);
  if (!scenario) return -1;
  State& s = state();
  std::lock_guard lock(s.mutex);
  // The reset must come first, or it would wipe what the new scenario sets.
  reset_state(s);
  take_scenario(s, std::move(*scenario));
  return 0;
}

OXTR_EXPORT int oxtr_apply_step(const char* json) {
  auto step = parse_step(json);
  if (!step) return -1;
  std::lock_guard lock(state().mutex);
  apply_step(*step);
  return 0;
}

// Results are keyed by function name and nth together; setting the same pair again replaces the
// earlier result.
OXTR_EXPORT void oxtr_force_result(const char* function, uint64_t nth, int32_t result) {
  std::lock_guard lock(state().mutex);
  state().forced[{function, nth}] = static_cast<XrResult>(result);
}

OXTR_EXPORT void oxtr_set_head_pose(const float pose[7]) {
  std::lock_guard lock(state().mutex);
  state().head = pose_from(pose);
}

OXTR_EXPORT void oxtr_set_hand_pose(int hand, const float grip[7], const float aim[7],
                                    const float linear_velocity[3],
                                    const float angular_velocity[3]) {
  std::lock_guard lock(state().mutex);
  // Hand 0 uses the first slot; every other number uses the second, so the index cannot leave the
  // pair.
  HandPoses& h = state().hands[hand == 0 ? 0 : 1];
  h.grip = pose_from(grip);
  h.aim = pose_from(aim);
  h.linear_velocity = {linear_velocity[0], linear_velocity[1], linear_velocity[2]};
  h.angular_velocity = {angular_velocity[0], angular_velocity[1], angular_velocity[2]};
}

// Null clears the hand's joints. Otherwise the array must hold 8 floats for each of the
// XR_HAND_JOINT_COUNT_EXT joints.
OXTR_EXPORT void oxtr_set_hand_joints(int hand, const float* joints) {
  std::lock_guard lock(state().mutex);
  auto& slot = state().joints[hand == 0 ? 0 : 1];
  if (joints == nullptr) {
    slot.reset();
    return;
  }
  std::vector<XrHandJointLocationEXT> located(XR_HAND_JOINT_COUNT_EXT);
  for (std::size_t i = 0; i < located.size(); ++i) {
    // Joint 2 starts at float 16: its pose is read from there and its radius is float 23.
    const float* j = joints + i * 8;
    located[i].locationFlags =
        XR_SPACE_LOCATION_ORIENTATION_VALID_BIT | XR_SPACE_LOCATION_POSITION_VALID_BIT |
        XR_SPACE_LOCATION_ORIENTATION_TRACKED_BIT | XR_SPACE_LOCATION_POSITION_TRACKED_BIT;
    located[i].pose = pose_from(j);
    located[i].radius = j[7];
  }
  slot = std::move(located);
}

OXTR_EXPORT uint64_t oxtr_call_count(const char* function) {
  std::lock_guard lock(state().mutex);
  // find, unlike operator[], adds no entry for a function that has not been called; such a name
  // counts 0.
  auto it = state().call_counts.find(function);
  return it == state().call_counts.end() ? 0 : it->second;
}

// Returns the full length whatever was copied, and writes no terminating zero. With 120 bytes of
// text and a capacity of 100, it copies 100 and returns 120. A null buffer just asks for the
// length.
OXTR_EXPORT size_t oxtr_call_log(char* buffer, size_t capacity) {
  std::lock_guard lock(state().mutex);
  std::string text;
  for (const CallRecord& c : state().calls)
    text += c.function + "(" + c.arguments + ") -> " + result_name(c.result) + "\n";
  if (buffer != nullptr) std::memcpy(buffer, text.data(), std::min(capacity, text.size()));
  return text.size();
}

OXTR_EXPORT uint64_t oxtr_frames_ended(void) {
  std::lock_guard lock(state().mutex);
  return state().frames_ended;
}

OXTR_EXPORT uint64_t oxtr_frames_rendered(void) {
  std::lock_guard lock(state().mutex);
  return state().frames_rendered;
}

OXTR_EXPORT uint64_t oxtr_destroyed(const char* type) {
  std::lock_guard lock(state().mutex);
  auto it = state().destroyed.find(type);
  return it == state().destroyed.end() ? 0 : it->second;
}

OXTR_EXPORT uint64_t oxtr_overlay_structs(void) {
  std::lock_guard lock(state().mutex);
  return state().overlay_structs;
}

OXTR_EXPORT uint32_t oxtr_view_count(void) {
  std::lock_guard lock(state().mutex);
  return static_cast<uint32_t>(state().last_views.size());
}

// The index counts the views kept from the last capture; one past the end returns -1 and writes
// nothing. Each output may be null.
OXTR_EXPORT int oxtr_view_image(uint32_t view, uint32_t* width, uint32_t* height, uint8_t* rgba) {
  std::lock_guard lock(state().mutex);
  const auto& views = state().last_views;
  if (view >= views.size()) return -1;
  if (width != nullptr) *width = views[view].width;
  if (height != nullptr) *height = views[view].height;
  // The whole image is copied, 4 bytes per pixel, so the buffer must be sized from width and
  // height first: 640 by 480 needs 1,228,800 bytes.
  if (rgba != nullptr) std::memcpy(rgba, views[view].rgba.data(), views[view].rgba.size());
  return 0;
}
