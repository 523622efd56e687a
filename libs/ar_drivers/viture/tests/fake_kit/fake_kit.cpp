// A stand-in for the maker's kit library: the entry points the kit backend calls, answering
// what the tests set, logging every call, and a callback thread that plays the kit's own.

#include "fake_kit.h"

#include <pthread.h>

#include <array>
#include <condition_variable>
#include <map>
#include <mutex>
#include <string>
#include <thread>

#include <fmt/format.h>

namespace {

// The entry points recognise this object by its address alone, and tag is not read here.
struct Provider {
  int tag = 0;
};

// One mutex guards the whole struct, because the test thread, the callback thread and a start-up
// thread can reach it at the same time.
struct State {
  std::mutex mutex;
  std::condition_variable stopping;
  // Keyed by the entry point's exported name; a name with no entry here answers 0.
  std::map<std::string, std::int32_t> results;
  std::string calls;
  // Keeps the text returned by fake_kit_calls alive while other threads go on appending to calls,
  // which may move its buffer.
  std::string calls_copy;
  float film_level = 0;
  std::array<float, 7> pose{};
  std::int32_t pose_status = 0;
  bool stop_requested = false;
  std::thread callback_thread;
};

Provider provider;

// Built on first use, which C++ makes thread-safe even if two threads get here together.
State& state() {
  static State instance;
  return instance;
}

// Takes the mutex itself, and std::mutex is not recursive, so a caller must not hold it already.
void log_call(const std::string& line) {
  std::lock_guard lock(state().mutex);
  state().calls += line + "\n";
}

// Logs the call and gives its result; a provider other than ours is an invalid state (-10).
std::int32_t answer(void* handle, const char* entry, const std::string& arguments = {}) {
  // Logged before the handle is checked, so a call with a wrong or null provider still shows in
  // the log.
  log_call(fmt::format("{}({})", entry, arguments));
  if (handle != &provider) return -10;
  std::lock_guard lock(state().mutex);
  const auto found = state().results.find(entry);
  return found == state().results.end() ? 0 : found->second;
}

// Ends the callback thread if there is one and does nothing more than set the flag otherwise, so
// it can be called repeatedly. The joined line is logged only when a thread was really joined.
void join_callback_thread() {
  std::thread thread;
  {
    // The thread is moved out under the lock but joined after it is released: the callback thread
    // needs this mutex to wake from its wait, so joining while holding it would deadlock.
    std::lock_guard lock(state().mutex);
    state().stop_requested = true;
    thread = std::move(state().callback_thread);
  }
  state().stopping.notify_all();
  if (thread.joinable()) {
    thread.join();
    log_call("callback thread joined");
  }
}

}  // namespace

// C linkage keeps the names unmangled for lookup by string, and default visibility exports them
// even in a build that hides symbols.
#define FAKE_KIT_EXPORT extern "C" __attribute__((visibility("default")))

FAKE_KIT_EXPORT void fake_kit_reset() {
  // Must come before the lock, which it takes itself, and before the clearing, so that its own log
  // line is wiped too.
  join_callback_thread();
  std::lock_guard lock(state().mutex);
  state().results.clear();
  state().calls.clear();
  state().film_level = 0;
  state().pose = {};
  state().pose_status = 0;
  state().stop_requested = false;
}

FAKE_KIT_EXPORT void* fake_kit_create_provider() {
  return &provider;
}

FAKE_KIT_EXPORT void fake_kit_set_result(const char* entry, std::int32_t result) {
  std::lock_guard lock(state().mutex);
  state().results[entry] = result;
}

FAKE_KIT_EXPORT void fake_kit_set_film_level(float level) {
  std::lock_guard lock(state().mutex);
  state().film_level = level;
}

FAKE_KIT_EXPORT void fake_kit_set_pose(const float* pose, std::int32_t status) {
  std::lock_guard lock(state().mutex);
  // Reads exactly seven floats, so the caller's array must be at least that long.
  std::copy(pose, pose + 7, state().pose.begin());
  state().pose_status = status;
}

FAKE_KIT_EXPORT void fake_kit_start_callbacks(void*, const FakeKitCallbacks* callbacks, void* user,
                                              std::int32_t deliveries) {
  std::lock_guard lock(state().mutex);
  // An earlier stop leaves the flag true, and the new thread would then end without waiting.
  state().stop_requested = false;
  // The callback table is copied, but user is a bare pointer that must stay valid until the thread
  // is joined. An earlier thread must have been joined by now, since assigning to a joinable
  // std::thread ends the process.
  state().callback_thread = std::thread([callbacks = *callbacks, user, deliveries] {
    pthread_setname_np(pthread_self(), "fake-kit-events");
    for (std::int32_t n = 0; n < deliveries; ++n) {
      const std::array<float, 4> quaternion = {1.0f, static_cast<float>(n) / 100.0f, 0.0f, 0.0f};
      // Called without the mutex held, so a callback may use the controls. Delivery 2 sends (1,
      // 0.02, 0, 0) and then 64 bytes of 2.
      callbacks.imu(user, quaternion.data());
      std::array<std::uint8_t, 64> frame;
      frame.fill(static_cast<std::uint8_t>(n));
      callbacks.camera(user, frame.data());
    }
    std::unique_lock wait(state().mutex);
    // The predicate also covers a stop requested during the deliveries: the flag is already true,
    // so the thread does not wait for a notification it has missed.
    state().stopping.wait(wait, [] { return state().stop_requested; });
  });
}

FAKE_KIT_EXPORT void fake_kit_note(const char* text) {
  log_call(text);
}

FAKE_KIT_EXPORT const char* fake_kit_calls() {
  std::lock_guard lock(state().mutex);
  // The returned pointer holds until the next call of this function, which overwrites the copy.
  state().calls_copy = state().calls;
  return state().calls_copy.c_str();
}

FAKE_KIT_EXPORT std::int32_t xr_device_provider_get_gl_pose_carina(void* handle, float* pose,
                                                                   std::int32_t* status,
                                                                   double time) {
  const std::int32_t result =
      answer(handle, "xr_device_provider_get_gl_pose_carina", fmt::format("{}", time));
  std::lock_guard lock(state().mutex);
  // Pose and status are filled in even when the result is an error, so a caller that ignores the
  // result gets plausible values.
  std::copy(state().pose.begin(), state().pose.end(), pose);
  *status = state().pose_status;
  return result;
}

FAKE_KIT_EXPORT std::int32_t xr_device_provider_reset_pose_carina(void* handle) {
  return answer(handle, "xr_device_provider_reset_pose_carina");
}

FAKE_KIT_EXPORT std::int32_t xr_device_provider_reset_origin_carina(void* handle, float* pose) {
  return answer(handle, "xr_device_provider_reset_origin_carina",
                fmt::format("{}", fmt::join(pose, pose + 7, ", ")));
}

FAKE_KIT_EXPORT std::int32_t xr_device_provider_get_film_mode(void* handle, float* level) {
  const std::int32_t result = answer(handle, "xr_device_provider_get_film_mode");
  std::lock_guard lock(state().mutex);
  *level = state().film_level;
  return result;
}

FAKE_KIT_EXPORT std::int32_t xr_device_provider_set_film_mode(void* handle, float level) {
  return answer(handle, "xr_device_provider_set_film_mode", fmt::format("{}", level));
}

FAKE_KIT_EXPORT std::int32_t xr_device_provider_close_imu(void* handle, std::uint8_t imu_mode) {
  // fmt prints std::uint8_t as a number, so mode 3 is logged as 3 and not as a character.
  return answer(handle, "xr_device_provider_close_imu", fmt::format("{}", imu_mode));
}

FAKE_KIT_EXPORT std::int32_t xr_device_provider_stop(void* handle) {
  // Logged before the join, which fixes the order of the two log lines: the stop call, then
  // "callback thread joined". The join happens whatever the result is.
  const std::int32_t result = answer(handle, "xr_device_provider_stop");
  join_callback_thread();
  return result;
}

// Entry points that take the provider only.
#define FAKE_KIT_QUERY(name)                        \
  FAKE_KIT_EXPORT std::int32_t name(void* handle) { \
    return answer(handle, #name);                   \
  }
// The macro turns the function's name into the logged string, so the exported symbol and the key
// for fake_kit_set_result cannot drift apart.
FAKE_KIT_QUERY(xr_device_provider_native_get_mode)
FAKE_KIT_QUERY(xr_device_provider_get_brightness_level)
FAKE_KIT_QUERY(xr_device_provider_get_volume_level)
FAKE_KIT_QUERY(xr_device_provider_native_get_dof)
FAKE_KIT_QUERY(xr_device_provider_native_get_display_size)
FAKE_KIT_QUERY(xr_device_provider_native_get_display_distance)
FAKE_KIT_QUERY(xr_device_provider_get_display_mode)
FAKE_KIT_QUERY(xr_device_provider_native_get_display_mode)
FAKE_KIT_QUERY(xr_device_provider_shutdown)
FAKE_KIT_QUERY(xr_device_provider_destroy)

// Entry points that take the provider and one value.
#define FAKE_KIT_SETTER(name)                                           \
  FAKE_KIT_EXPORT std::int32_t name(void* handle, std::int32_t value) { \
    return answer(handle, #name, fmt::format("{}", value));             \
  }
FAKE_KIT_SETTER(xr_device_provider_set_brightness_level)
FAKE_KIT_SETTER(xr_device_provider_set_volume_level)
FAKE_KIT_SETTER(xr_device_provider_native_set_dof)
FAKE_KIT_SETTER(xr_device_provider_native_set_display_size)
FAKE_KIT_SETTER(xr_device_provider_native_set_display_distance)
FAKE_KIT_SETTER(xr_device_provider_set_display_mode)
FAKE_KIT_SETTER(xr_device_provider_native_set_display_mode)
