#pragma once

// What a test scripts into the runtime: its devices and views, and steps keyed by the number of
// frames ended so far. Read from JSON (a file named by XR_TEST_RUNTIME_SCENARIO, or a text passed
// through control.h).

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
                                             // "VISIBILITY_MASK_CHANGED"
  std::optional<std::string> input_path;
  std::optional<float> input_value;
  std::optional<std::string> interaction_profile;
};

struct Scenario {
  bool hmd_available = true;
  bool stage = true;
  bool hand_tracking = true;
  std::uint32_t view_width = 256;
  std::uint32_t view_height = 256;
  float ipd = 0.063f;
  std::uint32_t pace_hz = 0;                   // 0: xrWaitFrame returns at once
  std::optional<std::uint64_t> render_frames;  // shouldRender turns false after this many
  std::string interaction_profile = "/interaction_profiles/khr/simple_controller";
  std::vector<ScenarioStep> steps;
};

json::Result<Scenario> parse_scenario(std::string_view text);
json::Result<ScenarioStep> parse_step(std::string_view text);

}  // namespace oxtr
