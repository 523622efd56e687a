#pragma once

// The C functions through which a test steers the OpenXR test runtime. A test dlopens the
// library the manifest names (the loader's copy, since the library is the same file) and looks
// these up with dlsym. Poses are 7 floats: orientation x, y, z, w, then position x, y, z, in
// LOCAL. Texts are JSON or OpenXR names as documented per function.

#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

// Replaces the scenario (the JSON of the XR_TEST_RUNTIME_SCENARIO file) and resets the scripted
// world, the counters and the call log; 0, or -1 when the text is not a scenario.
int oxtr_set_scenario(const char* json);
// Carries out one scenario step now ({"session_state": "STOPPING"}, {"event": "EVENTS_LOST"},
// {"input_path": "/user/hand/right/input/trigger/value", "input_value": 1}, ...); 0 or -1.
int oxtr_apply_step(const char* json);
// The `nth` call (from 1) of `function` returns `result` without running.
void oxtr_force_result(const char* function, uint64_t nth, int32_t result);

void oxtr_set_head_pose(const float pose[7]);
// hand 0 is left, 1 right; grip and aim poses, then linear and angular velocity (3 floats each).
void oxtr_set_hand_pose(int hand, const float grip[7], const float aim[7],
                        const float linear_velocity[3], const float angular_velocity[3]);
// 26 joints of 8 floats (pose, radius), or null: the hand is not tracked.
void oxtr_set_hand_joints(int hand, const float* joints);

uint64_t oxtr_call_count(const char* function);
// The call log, a line per call: "function(arguments) -> RESULT". Returns the length; writes at
// most `capacity` bytes (no terminator needed when the length is asked first with 0).
size_t oxtr_call_log(char* buffer, size_t capacity);
uint64_t oxtr_frames_ended(void);
uint64_t oxtr_frames_rendered(void);
// Handles destroyed so far of a type ("XrSession", "XrSpace", "XrSwapchain", "XrActionSet",
// "XrAction", "XrInstance", "XrHandTrackerEXT"), directly or with their parent.
uint64_t oxtr_destroyed(const char* type);
// Overlay create infos seen in the chains of all sessions created.
uint64_t oxtr_overlay_structs(void);

// Views of the last frame with a projection layer.
uint32_t oxtr_view_count(void);
// The size of a view; its RGBA8 pixels into `rgba` when not null (width * height * 4 bytes).
// 0, or -1 when there is no such view.
int oxtr_view_image(uint32_t view, uint32_t* width, uint32_t* height, uint8_t* rgba);

#ifdef __cplusplus
}
#endif
