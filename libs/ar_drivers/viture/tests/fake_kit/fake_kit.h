#pragma once

// The controls of the stand-in kit library the tests load in place of the maker's. Besides the
// kit entry points the backend resolves, it exports these (C names, resolved by the tests):
//
//   void fake_kit_reset()                           every result 0, no calls, film level 0
//   void* fake_kit_create_provider()                the one provider the entry points accept
//   void fake_kit_set_result(const char* entry, std::int32_t result)
//                                                   what an entry point returns from now on
//   void fake_kit_set_film_level(float level)       what xr_device_provider_get_film_mode gives
//   void fake_kit_set_pose(const float* pose, std::int32_t status)
//                                                   what xr_device_provider_get_gl_pose_carina
//                                                   fills in
//   void fake_kit_start_callbacks(void* provider, const FakeKitCallbacks* callbacks,
//                                 void* user, std::int32_t deliveries)
//                                                   starts the kit's callback thread; it makes
//                                                   `deliveries` IMU and camera callbacks, then
//                                                   waits for xr_device_provider_stop, which
//                                                   joins it
//   void fake_kit_note(const char* text)            adds a line to the call log
//   const char* fake_kit_calls()                    the call log, one line per call
//
// A call is logged as its name with its arguments after the provider in parentheses:
// "xr_device_provider_native_set_display_mode(64)", "xr_device_provider_stop()".

#include <cstdint>

extern "C" {

struct FakeKitCallbacks {
  // Quaternion (w, x, y, z) of delivery n: (1, n / 100, 0, 0).
  void (*imu)(void* user, const float* quaternion);
  // 64 bytes, each n.
  void (*camera)(void* user, const std::uint8_t* frame);
};

using FakeKitReset = void (*)();
using FakeKitCreateProvider = void* (*)();
using FakeKitSetResult = void (*)(const char* entry, std::int32_t result);
using FakeKitSetFilmLevel = void (*)(float level);
using FakeKitSetPose = void (*)(const float* pose, std::int32_t status);
using FakeKitStartCallbacks = void (*)(void* provider, const FakeKitCallbacks* callbacks,
                                       void* user, std::int32_t deliveries);
using FakeKitNote = void (*)(const char* text);
using FakeKitCalls = const char* (*)();
}
