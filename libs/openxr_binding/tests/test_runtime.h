#pragma once

// The test runtime's control functions, from the loader's copy of its library.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace openxr_binding::testing {

struct TestRuntime {
  int (*set_scenario)(const char*);
  std::size_t (*call_log)(char*, std::size_t);
  std::uint64_t (*destroyed)(const char*);
  std::uint32_t (*view_count)();
  int (*view_image)(std::uint32_t, std::uint32_t*, std::uint32_t*, std::uint8_t*);
  std::uint64_t (*frames_rendered)();
  std::uint64_t (*call_count)(const char*);
  int (*apply_step)(const char*);
  std::uint64_t (*overlay_structs)();
  // Orientation x, y, z, w then position x, y, z, in LOCAL.
  void (*set_head_pose)(const float*);
  // Hand 0 left, 1 right: 26 joints of pose and radius (8 floats), or null: not tracked.
  void (*set_hand_joints)(int, const float*);

  static TestRuntime load();
  std::string log() const;
  // The names of the calls so far that are among `names`, in order.
  std::vector<std::string> calls_among(const std::vector<std::string>& names) const;
};

}  // namespace openxr_binding::testing
