// Action input through the loader against the test runtime: suggestions gathered from
// OxrSendActionBindings and sent per profile once the session exists, the set attached to the
// new session, and synced in every running frame, so that a scripted input path reaches the
// action's state.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <string>

#include "engine/commands.h"
#include "logging_testing/log_capture.h"
#include "openxr_binding/actions.h"
#include "openxr_binding/error.h"
#include "xr_engine.h"

namespace openxr_binding {
namespace {

using namespace std::string_literals;
using testing::XrEngine;
using xr_core::XrState;

// The same profile is named in the test's scenario, so the suggestions sent for it are the ones
// the runtime can use.
constexpr const char* kTouch = "/interaction_profiles/oculus/touch_controller";

// Kept as a world resource so that the systems below share one set and its two actions. The shared
// pointers keep them alive while messages and systems refer to them.
struct TestActions {
  std::shared_ptr<OxrActionSet> set;
  std::shared_ptr<OxrAction> trigger;
  std::shared_ptr<OxrAction> button;
};

// Runs at startup, as the instance exists before any session does. A failed assertion returns from
// this function early, so TestActions is then not inserted and the systems that read it have
// nothing to work with.
void create_test_actions(engine::Res<OxrInstance> instance, engine::Commands commands) {
  auto set = create_action_set(*instance, "test_set", "Test Set", 0);
  ASSERT_TRUE(set.has_value());
  auto trigger = create_action(*instance, *set, "trigger", "Trigger", XR_ACTION_TYPE_FLOAT_INPUT);
  auto button = create_action(*instance, *set, "button", "Button", XR_ACTION_TYPE_BOOLEAN_INPUT);
  ASSERT_TRUE(trigger.has_value() && button.has_value());
  commands.insert_resource(TestActions{*set, *trigger, *button});
}

// Writes three messages for two profiles. The two for the touch controller are gathered into one
// runtime call, and the third names a profile that cannot be converted.
void suggest_test_bindings(engine::Res<TestActions> actions,
                           engine::MessageWriter<OxrSuggestActionBinding> suggestions) {
  // With the valid path of the next message this makes the two bindings that the test looks for as
  // count=2.
  suggestions.write({actions->trigger->handle(), kTouch, {"/user/hand/right/input/trigger/value"}});
  // One malformed path: the profile's call carries the other pair.
  suggestions.write({actions->button->handle(),
                     kTouch,
                     {"/user/hand/right/input/a/click", "/user/hand/left/Bad Path"}});
  // A profile text with a NUL never reaches the runtime.
  suggestions.write({actions->button->handle(),
                     "/interaction_profiles/khr/simple\0controller"s,
                     {"/user/hand/right/input/select/click"}});
}

// The request goes out once for each created session, since action sets are attached to a session
// and not to the instance.
void attach_test_set(engine::Res<TestActions> actions,
                     engine::MessageWriter<OxrAttachActionSet> requests) {
  requests.write({actions->set});
}

// A sync is a request for one frame only, so this has to be written again in every frame that
// wants input.
void sync_test_set(engine::Res<TestActions> actions,
                   engine::MessageWriter<OxrSyncActionSet> requests) {
  requests.write({actions->set});
}

// Handed to the test engine as its setup function. The order in time comes from the schedules:
// actions are created at startup, bindings are suggested, the set is attached when a session is
// created, and syncing begins once that session runs.
void add_test_actions(engine::App& app) {
  app.add_plugins(OxrActionBindingPlugin{}, OxrActionAttachingPlugin{}, OxrActionSyncingPlugin{});
  app.add_systems(engine::Startup, engine::fn<create_test_actions>);
  app.add_systems(OxrSendActionBindings, engine::fn<suggest_test_bindings>);
  app.add_systems(xr_core::XrSessionCreated, engine::fn<attach_test_set>);
  // The request must be written before the set that performs the syncs, so that it is served in
  // the same frame. The run condition holds it back while no session is running.
  app.add_systems(
      engine::PreUpdate,
      engine::fn<sync_test_set>.before(OxrActionSetSyncSet).run_if(engine::fn<openxr_session_running>));
}

// Reads the action's state as of the latest sync, so a changed input shows up here only after
// another frame.
float trigger_value(engine::World& world) {
  return read_action_float(world.resource<OxrSession>(), *world.resource<TestActions>().trigger);
}
bool button_pressed(engine::World& world) {
  return read_action_boolean(world.resource<OxrSession>(), *world.resource<TestActions>().button);
}

// Follows one input from its suggested path to the value an action reads. Setup is checked first
// through the log and the runtime's call record, then the frame-by-frame sync, and last the input
// itself.
TEST(RuntimeActions, SuggestsAttachesAndSyncsSoThatInputReachesTheActions) {
  logging::testing::LogCapture log;
  XrEngine xr(R"({"view_width": 64, "view_height": 48,
                  "interaction_profile": "/interaction_profiles/oculus/touch_controller"})",
              OxrExtensionSet::of({"XR_EXT_hand_tracking"}), add_test_actions);
  engine::World& world = xr.app.world();
  // The state resource may not exist in the first frames, hence the null check before the
  // comparison.
  ASSERT_TRUE(xr.frames_until([&] {
    const auto* state = world.get_resource<XrState>();
    return state && *state == XrState{XrState::Running};
  }));
  const auto lines = log.texts("openxr_binding");
  const auto count = [&](std::string_view text) { return std::ranges::count(lines, text); };
  EXPECT_EQ(count("Unable to convert path: \"/user/hand/left/Bad Path\"; error: " +
                  xr_result_description(XR_ERROR_PATH_FORMAT_INVALID)),
            1);
  // Only the start and the end of the line are compared, because the text between them describes
  // the conversion error.
  EXPECT_EQ(std::ranges::count_if(lines,
                                  [](const std::string& line) {
                                    return line.starts_with(
                                               "Unable to convert interaction profile path: ") &&
                                           line.ends_with(
                                               " Skipping all suggestions for this interaction "
                                               "profile");
                                  }),
            1);
  EXPECT_EQ(count("attaching 1 sessions"), 1);
  EXPECT_EQ(count("attached sessions!"), 1);
  // The equality checks number and order together: one suggestion call, although two profiles were
  // named, and then one attach. OpenXR refuses suggestions once action sets are attached.
  EXPECT_EQ(
      xr.runtime.calls_among({"xrSuggestInteractionProfileBindings", "xrAttachSessionActionSets"}),
      (std::vector<std::string>{"xrSuggestInteractionProfileBindings",
                                "xrAttachSessionActionSets"}));
  // Three paths were written for this profile and the malformed one was dropped, which leaves a
  // count of 2.
  EXPECT_NE(xr.runtime.log().find("xrSuggestInteractionProfileBindings(profile=" +
                                  std::string(kTouch) + " count=2) -> XR_SUCCESS"),
            std::string::npos);

  // Both counters have already moved during startup, so the test compares differences over the
  // next ten frames.
  const std::uint64_t synced = xr.runtime.call_count("xrSyncActions");
  const std::uint64_t waited = xr.runtime.call_count("xrWaitFrame");
  for (int frame = 0; frame < 10; ++frame)
    ASSERT_FALSE(xr.host->frame().has_value());
  EXPECT_EQ(xr.runtime.call_count("xrSyncActions") - synced, 10u) << "one sync a running frame";
  EXPECT_EQ(xr.runtime.call_count("xrWaitFrame") - waited, 10u);

  // The action is attached and synced, but no input has been scripted, so it reads as zero.
  EXPECT_EQ(trigger_value(world), 0.0f);
  // Focused: only then does the runtime hand out input.
  ASSERT_TRUE(xr.frames_until([&] {
    return std::ranges::count(log.texts("openxr_binding"), "entered XR state FOCUSED") == 1;
  }));
  // The step changes the runtime's input only; a result of 0 means that the step was accepted.
  ASSERT_EQ(xr.runtime.apply_step(
                R"({"input_path": "/user/hand/right/input/trigger/value", "input_value": 1})"),
            0);
  ASSERT_EQ(xr.runtime.apply_step(
                R"({"input_path": "/user/hand/right/input/a/click", "input_value": 1})"),
            0);
  // One more frame is needed: its sync carries the new input into the action states read below.
  ASSERT_FALSE(xr.host->frame().has_value());
  EXPECT_EQ(trigger_value(world), 1.0f);
  EXPECT_TRUE(button_pressed(world));
  // A refused read gives the state's default: the trigger is not a vector.
  const XrVector2f refused =
      read_action_vector2(world.resource<OxrSession>(), *world.resource<TestActions>().trigger);
  // The refused read must not pass on the trigger's value of 1.
  EXPECT_EQ(refused.x, 0.0f);
  EXPECT_EQ(refused.y, 0.0f);
}

}  // namespace
}  // namespace openxr_binding
