/*
 * Holds the runtime's single State and the helpers that the entry points share: handles, paths,
 * names, the clock, the log and the event queue. state() builds it on first use through
 * reset_state, which also loads the scenario named by the environment. Most helpers expect the
 * caller to hold the lock, as `call` does; reset_state takes it itself.
 */
#include "state.h"

#include <openxr/openxr_reflection.h>

#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fstream>
#include <sstream>

#include "vulkan_images.h"

namespace oxtr {

// Defined here, where vulkan_images.h is included: the unique_ptr members need complete types to
// delete what they own.
SessionData::~SessionData() = default;
SwapchainData::~SwapchainData() = default;

namespace {

// An unset or empty variable gives nothing. So does a scenario that fails to parse, after a
// message on stderr, and reset_state then uses a default Scenario.
std::optional<Scenario> scenario_from_environment() {
  const char* file = std::getenv("XR_TEST_RUNTIME_SCENARIO");
  if (file == nullptr || *file == '\0') return std::nullopt;
  std::ifstream in(file);
  std::stringstream text;
  text << in.rdbuf();
  auto scenario = parse_scenario(text.str());
  if (!scenario) {
    std::fprintf(stderr, "openxr_test_runtime: scenario %s: %s\n", file,
                 scenario.error().text().c_str());
    return std::nullopt;
  }
  return *scenario;
}

void default_poses(State& s) {
  s.head = {{0, 0, 0, 1}, {0, 0, 0}};
  s.hands[0] = {};
  s.hands[1] = {};
  s.hands[0].grip.position = {-0.2f, -0.3f, -0.5f};
  s.hands[0].aim = s.hands[0].grip;
  s.hands[1].grip.position = {0.2f, -0.3f, -0.5f};
  s.hands[1].aim = s.hands[1].grip;
}

}  // namespace

// reset_state gets the object as an argument because calling state() inside this initializer would
// re-enter it, which is undefined.
State& state() {
  // Made on first use and never destroyed: the library stays loaded for the process's life.
  static State* s = [] {
    auto* made = new State;
    reset_state(*made);
    return made;
  }();
  return *s;
}

void reset_state(State& s) {
  std::lock_guard lock(s.mutex);
  s.next_step = 0;
  s.call_counts.clear();
  s.calls.clear();
  s.forced.clear();
  // Must follow the clearing of `forced`, as take_scenario adds the scenario's forced results to
  // that map.
  take_scenario(s, scenario_from_environment().value_or(Scenario{}));
  s.destroyed.clear();
  s.haptics.clear();
  s.overlay_structs = 0;
  s.events.clear();
  s.events_lost_pending = false;
  default_poses(s);
  s.inputs.clear();
  s.profile_overrides.clear();
  s.joints[0].reset();
  s.joints[1].reset();
  s.frames_ended = 0;
  s.frames_rendered = 0;
  s.last_views.clear();
  if (const char* out = std::getenv("XR_TEST_RUNTIME_OUT"); out != nullptr && *out != '\0') {
    s.out_folder = out;
    std::filesystem::create_directories(*s.out_folder);
    // Opened once and kept across resets, so later runs append to the same log.
    if (s.log_file == nullptr) s.log_file = std::fopen((*s.out_folder / "calls.log").c_str(), "a");
  }
}

void take_scenario(State& s, Scenario scenario) {
  for (const ForcedResult& forced : scenario.forced_results)
    s.forced[{forced.function, forced.nth}] = static_cast<XrResult>(forced.result);
  s.scenario = std::move(scenario);
}

// The kind fills the top 8 bits and the serial the rest: a session (2) with serial 5 is
// 0x0200000000000005. Kinds start at 1, so no handle is null.
std::uint64_t new_handle(HandleKind kind) {
  return (static_cast<std::uint64_t>(kind) << 56) | state().next_serial++;
}

HandleKind kind_of(std::uint64_t handle) {
  return static_cast<HandleKind>(handle >> 56);
}

const char* result_name(XrResult result) {
  switch (result) {
#define OXTR_RESULT_CASE(name, value) \
  case name:                          \
    return #name;
    XR_LIST_ENUM_XrResult(OXTR_RESULT_CASE)
#undef OXTR_RESULT_CASE
        default : return "XR_UNKNOWN_RESULT";
  }
}

const char* session_state_name(XrSessionState state) {
  switch (state) {
#define OXTR_STATE_CASE(name, value) \
  case name:                         \
    return #name;
    XR_LIST_ENUM_XrSessionState(OXTR_STATE_CASE)
#undef OXTR_STATE_CASE
        default : return "XR_SESSION_STATE_UNKNOWN";
  }
}

// An id is the index of its text, so both tables must grow together and entries must stay in
// place.
XrPath path_for(std::string_view text) {
  State& s = state();
  if (auto it = s.path_ids.find(text); it != s.path_ids.end()) return it->second;
  const XrPath id = s.path_texts.size();
  s.path_texts.emplace_back(text);
  s.path_ids.emplace(std::string(text), id);
  return id;
}

std::optional<std::string> text_of(XrPath path) {
  const State& s = state();
  if (path == XR_NULL_PATH || path >= s.path_texts.size()) return std::nullopt;
  return s.path_texts[path];
}

XrTime now() {
  timespec t{};
  clock_gettime(CLOCK_MONOTONIC, &t);
  return static_cast<XrTime>(t.tv_sec) * 1'000'000'000 + t.tv_nsec;
}

void log_line(const std::string& line) {
  State& s = state();
  if (s.log_file == nullptr) return;
  std::fputs(line.c_str(), s.log_file);
  std::fputc('\n', s.log_file);
  // Flushed line by line, so the log is not cut short if the process aborts.
  std::fflush(s.log_file);
}

void push_event(const XrEventDataBuffer& event) {
  State& s = state();
  // The queue holds at most 16 events: the oldest is dropped and EVENTS_LOST reported.
  if (s.events.size() >= 16) {
    s.events.pop_front();
    s.events_lost_pending = true;
  }
  s.events.push_back(event);
}

// The state changes when the event is queued, not when it is polled. Its log line comes before
// that of the call that caused it.
void queue_session_state(XrSession session, SessionData& data, XrSessionState next) {
  data.state = next;
  XrEventDataBuffer buffer{XR_TYPE_EVENT_DATA_BUFFER};
  auto* event = reinterpret_cast<XrEventDataSessionStateChanged*>(&buffer);
  *event = {XR_TYPE_EVENT_DATA_SESSION_STATE_CHANGED, nullptr, session, next, now()};
  push_event(buffer);
  log_line(std::string("state ") + session_state_name(next));
}

// Sizes include the terminating zero: "abc" needs a capacity of 4, and 3 is refused.
XrResult fill_text(std::uint32_t capacity, std::uint32_t* count, char* out,
                   const std::string& text) {
  if (count == nullptr) return XR_ERROR_VALIDATION_FAILURE;
  *count = static_cast<std::uint32_t>(text.size() + 1);
  if (capacity == 0) return XR_SUCCESS;
  if (capacity < text.size() + 1) return XR_ERROR_SIZE_INSUFFICIENT;
  std::memcpy(out, text.c_str(), text.size() + 1);
  return XR_SUCCESS;
}

}  // namespace oxtr
