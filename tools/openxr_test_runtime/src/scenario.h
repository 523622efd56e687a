#pragma once

// What a test scripts into the runtime: its devices and views, and steps keyed by the number of
// frames ended so far. Read from JSON (a file named by XR_TEST_RUNTIME_SCENARIO, or a text passed
// through control.h).

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "json/error.h"

namespace oxtr {

struct ScenarioStep {
  std::uint64_t frame = 0;
  std::optional<std::string> session_state;  // "STOPPING", "LOSS_PENDING"
  std::optional<std::string> event;          // "EVENTS_LOST", "INSTANCE_LOSS_PENDING", "UNKNOWN",
                                             // "VISIBILITY_MASK_CHANGED",
                                             // "MAIN_SESSION_VISIBILITY_CHANGED"
  // The overlay's main session: its visible field and flags.
  std::optional<std::uint32_t> visible;
  std::optional<std::uint64_t> flags;
  std::optional<std::string> input_path;
  std::optional<float> input_value;
  std::optional<std::string> interaction_profile;
  // Poses as orientation x, y, z, w then position x, y, z, in LOCAL; a hand's grip and aim.
  std::optional<std::array<float, 7>> head_pose;
  std::optional<std::array<float, 7>> left_hand_pose;
  std::optional<std::array<float, 7>> right_hand_pose;
};

// The `nth` call (from 1) of `function` returns `result` without running.
struct ForcedResult {
  std::string function;
  std::uint64_t nth = 1;
  std::int32_t result = 0;
};

struct Scenario {
  bool hmd_available = true;
  bool stage = true;
  bool hand_tracking = true;
  std::uint32_t view_width = 256;
  std::uint32_t view_height = 256;
  float ipd = 0.063f;
  std::uint32_t pace_hz = 0;  // 0: xrWaitFrame returns at once
  // Extensions the runtime does not offer.
  std::vector<std::string> extensions_off;
  std::string system_name = "Tarn test HMD";
  // The lowest Vulkan version the runtime's graphics requirements accept: major, minor, patch.
  std::array<std::uint32_t, 3> min_vulkan_version{1, 0, 0};
  // Each projection layer read back (and written as PNG files); off for benchmarks.
  bool capture_views = true;
  // The environment blend modes offered, as XrEnvironmentBlendMode numbers, in order.
  std::vector<std::uint32_t> blend_modes{1};
  std::optional<std::uint64_t> render_frames;  // shouldRender turns false after this many
  // What a faulty runtime gives: an image index this much past the one acquired, and a count of
  // swapchain images other than the images it holds.
  std::uint32_t acquire_index_offset = 0;
  std::optional<std::uint32_t> swapchain_images_listed;
  std::string interaction_profile = "/interaction_profiles/khr/simple_controller";
  std::vector<ScenarioStep> steps;
  std::vector<ForcedResult> forced_results;
};

json::Result<Scenario> parse_scenario(std::string_view text);
json::Result<ScenarioStep> parse_step(std::string_view text);

}  // namespace oxtr
