/*
 * Maps the scenario structures to JSON and parses texts into them. Each Describe specialisation
 * pairs JSON keys with members and, for some, a default; json::from_json works from these
 * descriptions. They must stay above the parse functions, because C++ requires a specialisation to
 * be declared before the use that would instantiate the template.
 */
#include "scenario.h"

#include <tuple>

#include "json/json.h"

// Only frame has a default, 0, which places a step before any frame has ended. The other members
// are std::optional, so a step can name just what it changes.
template <>
struct json::Describe<oxtr::ScenarioStep> {
  static constexpr std::string_view name = "ScenarioStep";
  static constexpr auto fields =
      std::tuple{json::field("frame", &oxtr::ScenarioStep::frame, std::uint64_t{0}),
                 json::field("session_state", &oxtr::ScenarioStep::session_state),
                 json::field("event", &oxtr::ScenarioStep::event),
                 json::field("visible", &oxtr::ScenarioStep::visible),
                 json::field("flags", &oxtr::ScenarioStep::flags),
                 json::field("input_path", &oxtr::ScenarioStep::input_path),
                 json::field("input_value", &oxtr::ScenarioStep::input_value),
                 json::field("interaction_profile", &oxtr::ScenarioStep::interaction_profile),
                 json::field("head_pose", &oxtr::ScenarioStep::head_pose),
                 json::field("left_hand_pose", &oxtr::ScenarioStep::left_hand_pose),
                 json::field("right_hand_pose", &oxtr::ScenarioStep::right_hand_pose)};
};

// nth counts from 1, so its default picks the first call. function and result are given no
// default.
template <>
struct json::Describe<oxtr::ForcedResult> {
  static constexpr std::string_view name = "ForcedResult";
  static constexpr auto fields =
      std::tuple{json::field("function", &oxtr::ForcedResult::function),
                 json::field("nth", &oxtr::ForcedResult::nth, std::uint64_t{1}),
                 json::field("result", &oxtr::ForcedResult::result)};
};

// The defaults repeat the member initialisers in scenario.h. Change both together, or a Scenario
// built in C++ will differ from one parsed from JSON.
template <>
struct json::Describe<oxtr::Scenario> {
  static constexpr std::string_view name = "Scenario";
  // String and vector defaults are lambdas because a constexpr tuple cannot hold memory allocated
  // at compile time; each call builds a fresh value. render_frames and swapchain_images_listed
  // have no default, which keeps an absent value distinct from 0: render_frames of 0 turns
  // shouldRender off from the start.
  static constexpr auto fields = std::tuple{
      json::field("hmd_available", &oxtr::Scenario::hmd_available, true),
      json::field("stage", &oxtr::Scenario::stage, true),
      json::field("hand_tracking", &oxtr::Scenario::hand_tracking, true),
      json::field("view_width", &oxtr::Scenario::view_width, 256u),
      json::field("view_height", &oxtr::Scenario::view_height, 256u),
      json::field("ipd", &oxtr::Scenario::ipd, 0.063f),
      json::field("pace_hz", &oxtr::Scenario::pace_hz, 0u),
      json::field("extensions_off", &oxtr::Scenario::extensions_off,
                  [] { return std::vector<std::string>{}; }),
      json::field("system_name", &oxtr::Scenario::system_name,
                  [] { return std::string("Tarn test HMD"); }),
      json::field("min_vulkan_version", &oxtr::Scenario::min_vulkan_version,
                  [] {
                    // Major, minor and patch, which get_vulkan_requirements2 turns into version
                    // 1.0.0.
                    return std::array<std::uint32_t, 3>{1, 0, 0};
                  }),
      json::field("capture_views", &oxtr::Scenario::capture_views, true),
      json::field("blend_modes", &oxtr::Scenario::blend_modes,
                  [] { return std::vector<std::uint32_t>{1}; }),
      json::field("render_frames", &oxtr::Scenario::render_frames),
      json::field("acquire_index_offset", &oxtr::Scenario::acquire_index_offset, 0u),
      json::field("swapchain_images_listed", &oxtr::Scenario::swapchain_images_listed),
      json::field("interaction_profile", &oxtr::Scenario::interaction_profile,
                  [] { return std::string("/interaction_profiles/khr/simple_controller"); }),
      json::field("steps", &oxtr::Scenario::steps,
                  [] { return std::vector<oxtr::ScenarioStep>{}; }),
      json::field("forced_results", &oxtr::Scenario::forced_results,
                  [] { return std::vector<oxtr::ForcedResult>{}; })};
};

namespace oxtr {

json::Result<Scenario> parse_scenario(std::string_view text) {
  return json::from_json<Scenario>(text);
}

// Takes a single step object rather than a whole scenario; as with parse_scenario, the
// json::Result carries either the value or the error to the caller.
json::Result<ScenarioStep> parse_step(std::string_view text) {
  return json::from_json<ScenarioStep>(text);
}

}  // namespace oxtr
