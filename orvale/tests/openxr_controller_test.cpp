// The controllers' actions in an engine against the test runtime through the loader: scripted
// input paths reach the actions through the suggested bindings of the current profile, and what
// a profile does not bind reads as at rest.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "logging_testing/log_capture.h"
#include "openxr_binding/actions.h"
#include "openxr_binding/spaces.h"
#include "plugins/openxr_controller/openxr_controller_plugin.h"
#include "xr_engine.h"

namespace orvale::plugins::openxr_controller {
namespace {

using openxr_binding::testing::XrEngine;

// Scripts controller inputs into the test runtime and reads them back through the plugin's
// actions, once for each row of a table of interaction profiles. A row names the profile, the
// input paths to set and the value expected of some actions, with 0 for those the inputs must not
// reach. XrEngine takes add_controllers to fill its app; the test then waits for focus, scripts
// the inputs, runs one frame and reads. All results are compared as one float, whatever the
// action's type.
void add_controllers(engine::App& app) {
  app.add_plugins(openxr_binding::OxrSpatialPlugin{}, openxr_binding::OxrSpacePatchingPlugin{});
  app.add_plugins(openxr_binding::OxrActionBindingPlugin{},
                  openxr_binding::OxrActionAttachingPlugin{},
                  openxr_binding::OxrActionSyncingPlugin{}, OpenXrControllerPlugin{});
}

// The action is a pointer to member, so a table row can name it before any engine exists.
struct Read {
  ActionField action;
  float value;  // a vector's y, a boolean as 0 or 1
};

struct ProfileCase {
  const char* name;
  const char* profile;
  std::vector<std::string> inputs;  // each scripted at 1
  std::vector<Read> reads;
  // GoogleTest finds this by argument-dependent lookup and prints the name instead of the object's
  // raw bytes.
  friend void PrintTo(const ProfileCase& c, std::ostream* out) { *out << c.name; }
};

// The type picks the reader, and a value of 1 means fully on for all three kinds. A stick counts
// by its y alone, which is why the table scripts only the y paths of the thumbsticks.
float read(const openxr_binding::OxrSession& session, const OpenXrControllerActions& actions,
           ActionField field, XrActionType type) {
  const openxr_binding::OxrAction& action = *(actions.*field);
  switch (type) {
    case XR_ACTION_TYPE_FLOAT_INPUT:
      return openxr_binding::read_action_float(session, action);
    case XR_ACTION_TYPE_VECTOR2F_INPUT:
      return openxr_binding::read_action_vector2(session, action).y;
    default:
      return openxr_binding::read_action_boolean(session, action) ? 1.0f : 0.0f;
  }
}

// Float is the fallback, right for the triggers and squeezes. A new boolean or vector action has
// to be named here, or the test would read it with the float reader.
XrActionType type_of(ActionField field) {
  if (field == &OpenXrControllerActions::left_thumbstick ||
      field == &OpenXrControllerActions::right_thumbstick)
    return XR_ACTION_TYPE_VECTOR2F_INPUT;
  if (field == &OpenXrControllerActions::primary_button ||
      field == &OpenXrControllerActions::secondary_button)
    return XR_ACTION_TYPE_BOOLEAN_INPUT;
  return XR_ACTION_TYPE_FLOAT_INPUT;
}

class ControllerProfiles : public ::testing::TestWithParam<ProfileCase> {};

TEST_P(ControllerProfiles, ScriptedInputsReachTheBoundActionsOnly) {
  const ProfileCase& c = GetParam();
  logging::testing::LogCapture log;
  XrEngine xr(fmt::format(R"({{"view_width": 64, "view_height": 48,
                               "interaction_profile": "{}"}})",
                          c.profile)
                  .c_str(),
              openxr_binding::OxrExtensionSet::of({"XR_EXT_hand_tracking"}), add_controllers);
  engine::World& world = xr.app.world();
  // Focused: only then does the runtime hand out input.
  ASSERT_TRUE(xr.frames_until([&] {
    return std::ranges::count(log.texts("openxr_binding"), "entered XR state FOCUSED") == 1;
  }));
  // ElementsAre wants exactly these lines in this order, so one more line under this target, such
  // as a warning, fails the test too.
  EXPECT_THAT(
      log.texts("orvale::plugins::openxr_controller"),
      ::testing::ElementsAre("OpenXR Controller Actions initialized successfully",
                             "OpenXR Controller Action Set attached",
                             "Spawned OpenXR Left and Right Controller pointers with laser beams"));
  for (const std::string& input : c.inputs) {
    // A step that is not accepted ends the test here, so it cannot pass for an input that the
    // profile leaves unbound.
    ASSERT_EQ(xr.runtime.apply_step(
                  fmt::format(R"({{"input_path": "{}", "input_value": 1}})", input).c_str()),
              0)
        << input;
  }
  // The scripted values reach the actions in a frame's sync, so the reads below need this one
  // frame first.
  ASSERT_FALSE(xr.host->frame().has_value());
  const auto& session = world.resource<openxr_binding::OxrSession>();
  const auto& actions = world.resource<OpenXrControllerActions>();
  for (std::size_t i = 0; i < c.reads.size(); ++i) {
    EXPECT_EQ(read(session, actions, c.reads[i].action, type_of(c.reads[i].action)),
              c.reads[i].value)
        << "read " << i;
  }
}

using A = OpenXrControllerActions;

// The zeros matter as much as the ones. In IndexLeftA the left a and b are both scripted at 1, yet
// the primary and secondary buttons read 0, while IndexRightA shows that the right a does reach
// the primary one. Under Simple, the trigger, squeeze and stick are scripted but stay at rest, and
// only the left menu click arrives, as the secondary button.
INSTANTIATE_TEST_SUITE_P(
    Profiles, ControllerProfiles,
    ::testing::Values(
        ProfileCase{"TouchLeftX",
                    "/interaction_profiles/oculus/touch_controller",
                    {"/user/hand/left/input/x/click", "/user/hand/right/input/trigger/value",
                     "/user/hand/left/input/thumbstick/y"},
                    {{&A::primary_button, 1},
                     {&A::right_trigger, 1},
                     {&A::left_thumbstick, 1},
                     {&A::left_trigger, 0},
                     {&A::secondary_button, 0}}},
        ProfileCase{"IndexLeftA",
                    "/interaction_profiles/valve/index_controller",
                    {"/user/hand/left/input/a/click", "/user/hand/left/input/b/click",
                     "/user/hand/right/input/squeeze/value"},
                    {{&A::primary_button, 0}, {&A::secondary_button, 0}, {&A::right_squeeze, 1}}},
        ProfileCase{"IndexRightA",
                    "/interaction_profiles/valve/index_controller",
                    {"/user/hand/right/input/a/click"},
                    {{&A::primary_button, 1}}},
        ProfileCase{"Simple",
                    "/interaction_profiles/khr/simple_controller",
                    {"/user/hand/right/input/trigger/value", "/user/hand/left/input/squeeze/value",
                     "/user/hand/right/input/thumbstick/y", "/user/hand/left/input/menu/click"},
                    {{&A::right_trigger, 0},
                     {&A::left_squeeze, 0},
                     {&A::right_thumbstick, 0},
                     {&A::secondary_button, 1}}}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace orvale::plugins::openxr_controller
