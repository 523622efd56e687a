#pragma once

// The runtime's one state: handle tables, the scripted world, the event queue, the call log and
// the captured frames. Every entry point takes the lock through `call`.

#include <cstdint>
#include <cstdio>
#include <deque>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "scenario.h"
#include "xr_types.h"

namespace oxtr {

class SwapchainImages;
class Readback;

enum class HandleKind : std::uint8_t {
  instance = 1,
  session,
  space,
  swapchain,
  action_set,
  action,
  hand_tracker,
};

struct CallRecord {
  std::string function;
  std::string arguments;
  XrResult result;
};

struct InstanceData {
  std::string application_name;
  bool vulkan_enable2 = false;
  bool hand_tracking = false;
  bool lost = false;
  bool attached = false;
  bool graphics_requirements_queried = false;
  VkInstance vulkan_instance = VK_NULL_HANDLE;
  VkPhysicalDevice vulkan_physical_device = VK_NULL_HANDLE;
  // profile -> (action, binding) pairs as suggested
  std::map<XrPath, std::vector<std::pair<XrAction, XrPath>>> suggestions;
};

struct VulkanBinding {
  VkInstance instance = VK_NULL_HANDLE;
  VkPhysicalDevice physical_device = VK_NULL_HANDLE;
  VkDevice device = VK_NULL_HANDLE;
  std::uint32_t queue_family = 0;
  std::uint32_t queue_index = 0;
};

struct SessionData {
  XrInstance instance = XR_NULL_HANDLE;
  XrSessionState state = XR_SESSION_STATE_UNKNOWN;
  bool running = false;
  bool exit_requested = false;
  bool lost = false;
  VulkanBinding vulkan;
  std::unique_ptr<Readback> readback;
  std::deque<XrTime> waited_times;  // waited, not yet begun
  std::optional<XrTime> begun_time;
  std::set<XrTime> frame_times;  // display times handed out by xrWaitFrame
  std::uint64_t frames_ended = 0;
  std::vector<XrActionSet> attached_sets;
  std::map<XrPath, XrPath> current_profiles;  // top-level user path -> profile
  SessionData() = default;
  SessionData(SessionData&&) = default;
  SessionData& operator=(SessionData&&) = default;
  ~SessionData();
};

struct SpaceData {
  XrSession session = XR_NULL_HANDLE;
  bool is_action_space = false;
  XrReferenceSpaceType reference_type = XR_REFERENCE_SPACE_TYPE_LOCAL;
  XrAction action = XR_NULL_HANDLE;
  XrPath subaction_path = XR_NULL_PATH;
  XrPosef pose_in_parent{{0, 0, 0, 1}, {0, 0, 0}};
};

struct SwapchainData {
  XrSession session = XR_NULL_HANDLE;
  XrSwapchainCreateInfo info{};
  std::unique_ptr<SwapchainImages> images;
  std::deque<std::uint32_t> acquired;  // oldest first
  bool waited = false;                 // the oldest acquired image has been waited on
  std::uint32_t next_image = 0;
  std::optional<std::uint32_t> last_released;
  SwapchainData() = default;
  SwapchainData(SwapchainData&&) = default;
  SwapchainData& operator=(SwapchainData&&) = default;
  ~SwapchainData();
};

struct ActionStateRecord {
  float value = 0;  // x of a vector
  float y = 0;
  bool active = false;
  bool changed = false;
  XrTime last_change = 0;
};

struct ActionSetData {
  XrInstance instance = XR_NULL_HANDLE;
  std::string name;
  std::string localized_name;
  std::uint32_t priority = 0;
  bool attached = false;
  std::vector<XrAction> actions;
};

struct ActionData {
  XrActionSet set = XR_NULL_HANDLE;
  std::string name;
  std::string localized_name;
  XrActionType type = XR_ACTION_TYPE_BOOLEAN_INPUT;
  std::vector<XrPath> subaction_paths;
  std::map<XrPath, ActionStateRecord> states;  // XR_NULL_PATH: all subaction paths together
};

struct HandTrackerData {
  XrSession session = XR_NULL_HANDLE;
  XrHandEXT hand = XR_HAND_LEFT_EXT;
};

// One submitted view, read back as RGBA8.
struct CapturedView {
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  std::vector<std::uint8_t> rgba;
};

struct ForcedKey {
  std::string function;
  std::uint64_t nth;
  auto operator<=>(const ForcedKey&) const = default;
};

struct HandPoses {
  XrPosef grip{{0, 0, 0, 1}, {0, 0, 0}};
  XrPosef aim{{0, 0, 0, 1}, {0, 0, 0}};
  XrVector3f linear_velocity{0, 0, 0};
  XrVector3f angular_velocity{0, 0, 0};
};

struct State {
  std::recursive_mutex mutex;
  Scenario scenario;
  std::size_t next_step = 0;

  std::map<std::string, std::uint64_t> call_counts;
  std::vector<CallRecord> calls;
  std::map<ForcedKey, XrResult> forced;
  std::map<std::string, std::uint64_t> destroyed;  // handle type name -> count
  std::vector<std::string> haptics;
  std::uint64_t overlay_structs = 0;

  std::deque<XrEventDataBuffer> events;
  bool events_lost_pending = false;

  XrPosef head{{0, 0, 0, 1}, {0, 0, 0}};
  HandPoses hands[2];
  std::map<std::string, float> inputs;
  std::map<XrPath, XrPath> profile_overrides;  // top-level user path -> profile
  std::optional<std::vector<XrHandJointLocationEXT>> joints[2];

  std::vector<std::string> path_texts{""};  // index = XrPath; 0 is XR_NULL_PATH
  std::map<std::string, XrPath, std::less<>> path_ids;

  std::uint64_t next_serial = 1;
  std::map<std::uint64_t, InstanceData> instances;
  std::map<std::uint64_t, SessionData> sessions;
  std::map<std::uint64_t, SpaceData> spaces;
  std::map<std::uint64_t, SwapchainData> swapchains;
  std::map<std::uint64_t, ActionSetData> action_sets;
  std::map<std::uint64_t, ActionData> actions;
  std::map<std::uint64_t, HandTrackerData> hand_trackers;

  std::uint64_t frames_ended = 0;
  std::uint64_t frames_rendered = 0;
  std::vector<CapturedView> last_views;

  std::optional<std::filesystem::path> out_folder;
  std::FILE* log_file = nullptr;
};

State& state();

// Resets the scripted world, the log and the counters (not the handles) and reads the
// environment's scenario.
void reset_state(State& s);
// Makes `scenario` the runtime's, with its forced results.
void take_scenario(State& s, Scenario scenario);

std::uint64_t new_handle(HandleKind kind);
HandleKind kind_of(std::uint64_t handle);

template <class Handle>
std::uint64_t raw(Handle handle) {
  return reinterpret_cast<std::uint64_t>(handle);
}
template <class Handle>
Handle as_handle(std::uint64_t value) {
  return reinterpret_cast<Handle>(value);
}

template <class Table, class Handle>
auto* find(Table& table, Handle handle) {
  auto it = table.find(raw(handle));
  return it == table.end() ? nullptr : &it->second;
}

const char* result_name(XrResult result);
const char* session_state_name(XrSessionState state);

XrPath path_for(std::string_view text);  // the path, created when new
std::optional<std::string> text_of(XrPath path);

XrTime now();

// Appends a line to the call log file of the output folder (when set).
void log_line(const std::string& line);

// Runs one entry point under the lock: a result forced for this call number is returned without
// running the body; the call is logged with its arguments (which a body taking a string may
// amend) and its result.
template <class Body>
XrResult call(const char* function, std::string arguments, Body&& body) {
  State& s = state();
  std::lock_guard lock(s.mutex);
  const std::uint64_t nth = ++s.call_counts[function];
  XrResult result;
  if (auto it = s.forced.find({function, nth}); it != s.forced.end()) {
    result = it->second;
  } else if constexpr (std::is_invocable_v<Body, std::string&>) {
    result = body(arguments);
  } else {
    result = body();
  }
  s.calls.push_back({function, arguments, result});
  log_line(std::string(function) + "(" + arguments + ") -> " + result_name(result));
  return result;
}

void push_event(const XrEventDataBuffer& event);
void queue_session_state(XrSession session, SessionData& data, XrSessionState next);

// Carries out one step at once.
void apply_step(const ScenarioStep& step);
// Applies the scenario's steps for frames up to `frames_ended`.
void apply_scenario_steps();

// The two-call idiom of OpenXR for a list.
template <class T>
XrResult fill_list(std::uint32_t capacity, std::uint32_t* count, T* out,
                   const std::vector<T>& items) {
  if (count == nullptr) return XR_ERROR_VALIDATION_FAILURE;
  *count = static_cast<std::uint32_t>(items.size());
  if (capacity == 0) return XR_SUCCESS;
  if (capacity < items.size()) return XR_ERROR_SIZE_INSUFFICIENT;
  for (std::size_t i = 0; i < items.size(); ++i)
    out[i] = items[i];
  return XR_SUCCESS;
}
XrResult fill_text(std::uint32_t capacity, std::uint32_t* count, char* out,
                   const std::string& text);

}  // namespace oxtr
