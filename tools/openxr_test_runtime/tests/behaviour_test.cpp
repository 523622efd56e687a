// What the runtime does for a well-behaved application: states after frames, views and spaces
// from the scripted world, action states from scripted inputs, events, hands and counts.

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "runtime_fixture.h"

namespace oxtr::testing {
namespace {

using Behaviour = RuntimeTest;

// The third frame is the first one to be rendered: two frames pass with shouldRender false while
// the session is not yet visible. The states are polled after all four frames, in the order they
// were entered, because xrPollEvent removes each event it returns.
TEST_F(Behaviour, FramesBringTheSessionToFocusedAndRenderingOnlyOnceVisible) {
  start();
  begin_session();
  std::vector<XrBool32> should_render;
  for (int i = 0; i < 4; ++i) {
    XrFrameState frame{XR_TYPE_FRAME_STATE};
    ASSERT_EQ(run_frame(&frame), XR_SUCCESS);
    should_render.push_back(frame.shouldRender);
  }
  EXPECT_EQ(should_render, (std::vector<XrBool32>{XR_FALSE, XR_FALSE, XR_TRUE, XR_TRUE}));
  EXPECT_TRUE(poll_until(XR_SESSION_STATE_SYNCHRONIZED));
  EXPECT_TRUE(poll_until(XR_SESSION_STATE_VISIBLE));
  EXPECT_TRUE(poll_until(XR_SESSION_STATE_FOCUSED));
}

// The order matters here: xrEndSession is accepted only in the STOPPING state, so the test polls
// for that state before it ends the session. IDLE and EXITING then follow from the end call
// without further frames.
TEST_F(Behaviour, AnExitRequestWalksThroughStoppingIdleAndExiting) {
  start();
  run_to_focused();
  ASSERT_EQ(xrRequestExitSession(session_), XR_SUCCESS);
  ASSERT_TRUE(poll_until(XR_SESSION_STATE_STOPPING));
  ASSERT_EQ(xrEndSession(session_), XR_SUCCESS);
  EXPECT_TRUE(poll_until(XR_SESSION_STATE_IDLE));
  EXPECT_TRUE(poll_until(XR_SESSION_STATE_EXITING));
}

TEST_F(Behaviour, ViewsFollowTheScriptedHeadWithIpdAndAsymmetricFov) {
  start(R"({"ipd": 0.07})");
  begin_session();
  // The seven numbers are the orientation as x, y, z, w and then the position. With the identity
  // orientation the eyes are offset purely along x, which keeps the expected values below simple.
  ASSERT_EQ(control_.apply_step(R"({"head_pose": [0, 0, 0, 1, 0.5, 1.5, -2.0]})"), 0);
  XrViewLocateInfo info{XR_TYPE_VIEW_LOCATE_INFO};
  info.viewConfigurationType = XR_VIEW_CONFIGURATION_TYPE_PRIMARY_STEREO;
  // Any positive time will do, since the scripted pose does not move; zero is not a valid XrTime
  // and would be refused.
  info.displayTime = 1;
  info.space = reference_space(XR_REFERENCE_SPACE_TYPE_LOCAL);
  XrViewState state{XR_TYPE_VIEW_STATE};
  XrView views[2] = {{XR_TYPE_VIEW}, {XR_TYPE_VIEW}};
  std::uint32_t count = 0;
  ASSERT_EQ(xrLocateViews(session_, &info, &state, 2, &count, views), XR_SUCCESS);
  ASSERT_EQ(count, 2u);
  // Half of the 0.07 distance goes to each side of the head at 0.5, so the left eye is at 0.465
  // and the right eye at 0.535. The tolerance absorbs float rounding.
  EXPECT_NEAR(views[0].pose.position.x, 0.5f - 0.035f, 1e-6);
  EXPECT_NEAR(views[1].pose.position.x, 0.5f + 0.035f, 1e-6);
  EXPECT_FLOAT_EQ(views[0].pose.position.y, 1.5f);
  // The field of view differs between up and down, so an application that assumes a symmetric
  // projection shows itself. Left and right are mirrored between the two eyes instead.
  EXPECT_NE(views[0].fov.angleUp, -views[0].fov.angleDown);
  EXPECT_FLOAT_EQ(views[0].fov.angleLeft, -views[1].fov.angleRight);
  EXPECT_EQ(state.viewStateFlags & XR_VIEW_STATE_POSITION_TRACKED_BIT,
            XR_VIEW_STATE_POSITION_TRACKED_BIT);
}

TEST_F(Behaviour, EventsLostUnknownAndVisibilityEventsAreDelivered) {
  // All three events are scripted for the same frame, with EVENTS_LOST second, so that the order
  // of delivery can be told from the order in the script.
  start(R"({"steps": [{"frame": 1, "event": "UNKNOWN"}, {"frame": 1, "event": "EVENTS_LOST"},
                      {"frame": 1, "event": "VISIBILITY_MASK_CHANGED"}]})");
  begin_session();
  ASSERT_EQ(run_frame(), XR_SUCCESS);
  std::vector<XrStructureType> types;
  XrEventDataBuffer event{XR_TYPE_EVENT_DATA_BUFFER};
  // An empty queue gives XR_EVENT_UNAVAILABLE, which is also a success code. The loop therefore
  // compares with XR_SUCCESS; a test for "not failed" would never end.
  while (xrPollEvent(instance_, &event) == XR_SUCCESS) {
    types.push_back(event.type);
    // The runtime has overwritten the type with that of the delivered event, so the buffer is set
    // up again before the next poll.
    event = {XR_TYPE_EVENT_DATA_BUFFER};
  }
  // This has to stop the test, because front() on an empty vector is undefined.
  ASSERT_FALSE(types.empty());
  // The lost-events notice comes out ahead of the others although the script names it after the
  // unknown event. The remaining two checks ask only for presence, since state changes may lie
  // between them.
  EXPECT_EQ(types.front(), XR_TYPE_EVENT_DATA_EVENTS_LOST);
  EXPECT_NE(std::find(types.begin(), types.end(), static_cast<XrStructureType>(0x7ffe0001)),
            types.end());
  EXPECT_NE(std::find(types.begin(), types.end(), XR_TYPE_EVENT_DATA_VISIBILITY_MASK_CHANGED_KHR),
            types.end());
}

// Gameplay of one float action on both triggers of the Touch controller.
class Actions : public RuntimeTest {
 protected:
  // Brings the session to focused first, because a sync without focus gives no input. After that
  // the order is fixed: create the set, create its actions, suggest bindings, attach. Once the set
  // is attached, neither new actions nor new suggestions are accepted.
  void SetUp() override {
    start(R"({"interaction_profile": "/interaction_profiles/oculus/touch_controller"})");
    run_to_focused();
    XrActionSetCreateInfo set_info{XR_TYPE_ACTION_SET_CREATE_INFO};
    std::strcpy(set_info.actionSetName, "gameplay");
    std::strcpy(set_info.localizedActionSetName, "Gameplay");
    ASSERT_EQ(xrCreateActionSet(instance_, &set_info, &set_), XR_SUCCESS);
    hands_[0] = path("/user/hand/left");
    hands_[1] = path("/user/hand/right");
    // One structure serves all three actions. Just the names and the type change between the
    // calls, so every action keeps both hands as subaction paths.
    XrActionCreateInfo info{XR_TYPE_ACTION_CREATE_INFO};
    std::strcpy(info.actionName, "trigger");
    std::strcpy(info.localizedActionName, "Trigger");
    info.actionType = XR_ACTION_TYPE_FLOAT_INPUT;
    info.countSubactionPaths = 2;
    info.subactionPaths = hands_;
    ASSERT_EQ(xrCreateAction(set_, &info, &trigger_), XR_SUCCESS);
    std::strcpy(info.actionName, "move");
    std::strcpy(info.localizedActionName, "Move");
    info.actionType = XR_ACTION_TYPE_VECTOR2F_INPUT;
    ASSERT_EQ(xrCreateAction(set_, &info, &move_), XR_SUCCESS);
    std::strcpy(info.actionName, "aim");
    std::strcpy(info.localizedActionName, "Aim");
    info.actionType = XR_ACTION_TYPE_POSE_INPUT;
    ASSERT_EQ(xrCreateAction(set_, &info, &aim_), XR_SUCCESS);
    // The left trigger is bound by its full component path and the right one by its parent, so the
    // runtime has to resolve ".../trigger" to the value component. Aim is bound on the right hand
    // alone and the thumbstick on the left alone, which the tests below rely on.
    const XrActionSuggestedBinding bindings[] = {
        {trigger_, path("/user/hand/left/input/trigger/value")},
        {trigger_, path("/user/hand/right/input/trigger")},
        {aim_, path("/user/hand/right/input/aim/pose")},
        {move_, path("/user/hand/left/input/thumbstick")},
    };
    XrInteractionProfileSuggestedBinding suggested{XR_TYPE_INTERACTION_PROFILE_SUGGESTED_BINDING};
    suggested.interactionProfile = path("/interaction_profiles/oculus/touch_controller");
    suggested.countSuggestedBindings = 4;
    suggested.suggestedBindings = bindings;
    ASSERT_EQ(xrSuggestInteractionProfileBindings(instance_, &suggested), XR_SUCCESS);
    XrSessionActionSetsAttachInfo attach{XR_TYPE_SESSION_ACTION_SETS_ATTACH_INFO};
    attach.countActionSets = 1;
    attach.actionSets = &set_;
    ASSERT_EQ(xrAttachSessionActionSets(session_, &attach), XR_SUCCESS);
  }

  // Takes over the inputs scripted so far into the action states; a state read before the next
  // sync keeps its old value. The null subaction path activates the set for both hands.
  XrResult sync() {
    XrActiveActionSet active{set_, XR_NULL_PATH};
    XrActionsSyncInfo info{XR_TYPE_ACTIONS_SYNC_INFO};
    info.countActiveActionSets = 1;
    info.activeActionSets = &active;
    return xrSyncActions(session_, &info);
  }

  // Reads the state for one hand, or for both combined when given XR_NULL_PATH. The check is an
  // EXPECT because the ASSERT macros cannot be used in a function that returns a value.
  XrActionStateFloat trigger(XrPath hand) {
    XrActionStateGetInfo info{XR_TYPE_ACTION_STATE_GET_INFO};
    info.action = trigger_;
    info.subactionPath = hand;
    XrActionStateFloat state{XR_TYPE_ACTION_STATE_FLOAT};
    EXPECT_EQ(xrGetActionStateFloat(session_, &info, &state), XR_SUCCESS);
    return state;
  }

  XrActionSet set_ = XR_NULL_HANDLE;
  XrAction trigger_ = XR_NULL_HANDLE;
  XrAction aim_ = XR_NULL_HANDLE;
  XrAction move_ = XR_NULL_HANDLE;
  // Index 0 is the left hand and 1 the right, the same numbering that the control's hand calls
  // use.
  XrPath hands_[2] = {};
};

TEST_F(Actions, ScriptedInputsBecomeActionStatesThroughTheSuggestedBindings) {
  ASSERT_EQ(control_.apply_step(
                R"({"input_path": "/user/hand/right/input/trigger/value", "input_value": 1})"),
            0);
  ASSERT_EQ(sync(), XR_SUCCESS);
  EXPECT_FLOAT_EQ(trigger(hands_[1]).currentState, 1.0f);
  EXPECT_TRUE(trigger(hands_[1]).isActive);
  // The left trigger is bound but has no scripted value, so it stays at zero and shows that the
  // right hand's input does not leak across.
  EXPECT_FLOAT_EQ(trigger(hands_[0]).currentState, 0.0f);
  // Without a subaction path the float inputs are combined by largest magnitude: 0 on the left and
  // 1 on the right give 1.
  EXPECT_FLOAT_EQ(trigger(XR_NULL_PATH).currentState, 1.0f);

  XrInteractionProfileState profile{XR_TYPE_INTERACTION_PROFILE_STATE};
  ASSERT_EQ(xrGetCurrentInteractionProfile(session_, hands_[0], &profile), XR_SUCCESS);
  EXPECT_EQ(profile.interactionProfile, path("/interaction_profiles/oculus/touch_controller"));
}

// The two axes are scripted as separate scalars and must come back joined in one vector. Different
// magnitudes and signs reveal swapped or negated axes.
TEST_F(Actions, AThumbstickGivesBothAxesWithTheirSigns) {
  ASSERT_EQ(control_.apply_step(
                R"({"input_path": "/user/hand/left/input/thumbstick/x", "input_value": -0.5})"),
            0);
  ASSERT_EQ(control_.apply_step(
                R"({"input_path": "/user/hand/left/input/thumbstick/y", "input_value": 0.25})"),
            0);
  ASSERT_EQ(sync(), XR_SUCCESS);
  XrActionStateGetInfo info{XR_TYPE_ACTION_STATE_GET_INFO};
  // The subaction path stays null, so the state covers both hands, of which the left one alone has
  // a thumbstick binding.
  info.action = move_;
  XrActionStateVector2f state{XR_TYPE_ACTION_STATE_VECTOR2F};
  ASSERT_EQ(xrGetActionStateVector2f(session_, &info, &state), XR_SUCCESS);
  EXPECT_TRUE(state.isActive);
  EXPECT_FLOAT_EQ(state.currentState.x, -0.5f);
  EXPECT_FLOAT_EQ(state.currentState.y, 0.25f);
}

TEST_F(Actions, AimPosesAreLocatedWithVelocities) {
  // Grip and aim differ in z, -0.3 against -0.4, so the location checked below tells which of the
  // two poses the action space follows.
  const float grip[7] = {0, 0, 0, 1, 0.1f, 0.2f, -0.3f};
  const float aim[7] = {0, 0, 0, 1, 0.2f, 0.2f, -0.4f};
  const float linear[3] = {1, 0, 0};
  const float angular[3] = {0, 2, 0};
  control_.set_hand_pose(1, grip, aim, linear, angular);
  ASSERT_EQ(sync(), XR_SUCCESS);
  XrActionSpaceCreateInfo info{XR_TYPE_ACTION_SPACE_CREATE_INFO};
  info.action = aim_;
  info.subactionPath = hands_[1];
  // A zeroed orientation is not a unit quaternion and the pose would be refused; w = 1 makes it
  // the identity.
  info.poseInActionSpace.orientation.w = 1;
  XrSpace space = XR_NULL_HANDLE;
  ASSERT_EQ(xrCreateActionSpace(session_, &info, &space), XR_SUCCESS);
  XrSpaceVelocity velocity{XR_TYPE_SPACE_VELOCITY};
  // The velocity is chained through the next pointer, so a single locate call fills both
  // structures.
  XrSpaceLocation location{XR_TYPE_SPACE_LOCATION, &velocity};
  ASSERT_EQ(xrLocateSpace(space, reference_space(XR_REFERENCE_SPACE_TYPE_LOCAL), 1, &location),
            XR_SUCCESS);
  EXPECT_FLOAT_EQ(location.pose.position.z, -0.4f);
  EXPECT_EQ(location.locationFlags & XR_SPACE_LOCATION_POSITION_TRACKED_BIT,
            XR_SPACE_LOCATION_POSITION_TRACKED_BIT);
  EXPECT_EQ(velocity.velocityFlags,
            XR_SPACE_VELOCITY_LINEAR_VALID_BIT | XR_SPACE_VELOCITY_ANGULAR_VALID_BIT);
  EXPECT_FLOAT_EQ(velocity.angularVelocity.y, 2.0f);

  // The left hand has no aim binding: its space cannot be located.
  info.subactionPath = hands_[0];
  XrSpace left = XR_NULL_HANDLE;
  ASSERT_EQ(xrCreateActionSpace(session_, &info, &left), XR_SUCCESS);
  // Locating a space without a source is not an error: the call succeeds and reports the fact
  // through empty flags. The location still holds the flags of the right hand, so the runtime must
  // clear them.
  ASSERT_EQ(xrLocateSpace(left, reference_space(XR_REFERENCE_SPACE_TYPE_LOCAL), 1, &location),
            XR_SUCCESS);
  EXPECT_EQ(location.locationFlags, 0u);
}

TEST_F(Behaviour, HandJointsAreScriptedAndDestroysCounted) {
  start();
  XrSessionCreateInfoOverlayEXTX overlay{XR_TYPE_SESSION_CREATE_INFO_OVERLAY_EXTX};
  ASSERT_EQ(create_session(&overlay), XR_SUCCESS);
  EXPECT_EQ(control_.overlay_structs(), 1u);
  XrHandTrackerCreateInfoEXT info{XR_TYPE_HAND_TRACKER_CREATE_INFO_EXT};
  info.hand = XR_HAND_RIGHT_EXT;
  info.handJointSet = XR_HAND_JOINT_SET_DEFAULT_EXT;
  XrHandTrackerEXT tracker = XR_NULL_HANDLE;
  // Hand tracking is an extension, so its functions are fetched by name from the instance and not
  // called directly as the core ones are.
  ASSERT_EQ(
      function<PFN_xrCreateHandTrackerEXT>("xrCreateHandTrackerEXT")(session_, &info, &tracker),
      XR_SUCCESS);
  // Eight floats per joint: four for the orientation, three for the position and one for the
  // radius. Joint 25 starts at 200, with its z at 206 and its radius at 207.
  std::vector<float> joints(26 * 8, 0.0f);
  for (int i = 0; i < 26; ++i) {
    joints[i * 8 + 3] = 1;           // identity orientation
    joints[i * 8 + 6] = -0.01f * i;  // z
    joints[i * 8 + 7] = 0.005f;      // radius
  }
  control_.set_hand_joints(1, joints.data());
  XrHandJointLocationEXT located[XR_HAND_JOINT_COUNT_EXT];
  XrHandJointLocationsEXT locations{XR_TYPE_HAND_JOINT_LOCATIONS_EXT};
  // The default joint set has 26 joints, and the count must match it exactly or the locate call
  // fails validation.
  locations.jointCount = XR_HAND_JOINT_COUNT_EXT;
  locations.jointLocations = located;
  XrHandJointsLocateInfoEXT locate{XR_TYPE_HAND_JOINTS_LOCATE_INFO_EXT};
  // This is the one space the test creates, which explains the count of XrSpace at the end.
  locate.baseSpace = reference_space(XR_REFERENCE_SPACE_TYPE_LOCAL);
  locate.time = 1;
  auto locate_joints = function<PFN_xrLocateHandJointsEXT>("xrLocateHandJointsEXT");
  ASSERT_EQ(locate_joints(tracker, &locate, &locations), XR_SUCCESS);
  EXPECT_TRUE(locations.isActive);
  // The last joint is read because it shows that the whole array arrived with the right stride:
  // -0.01 * 25 = -0.25.
  EXPECT_FLOAT_EQ(located[25].pose.position.z, -0.25f);
  EXPECT_FLOAT_EQ(located[25].radius, 0.005f);

  make_swapchain();
  // Destroying the session takes its children with it. The space, the swapchain and the hand
  // tracker are never destroyed by hand, yet each must be counted once.
  ASSERT_EQ(xrDestroySession(session_), XR_SUCCESS);
  // The handle is dead from here on, so the member is cleared to keep it from being used again.
  session_ = XR_NULL_HANDLE;
  EXPECT_EQ(control_.destroyed("XrSession"), 1u);
  EXPECT_EQ(control_.destroyed("XrSpace"), 1u);
  EXPECT_EQ(control_.destroyed("XrSwapchain"), 1u);
  EXPECT_EQ(control_.destroyed("XrHandTrackerEXT"), 1u);
}

}  // namespace
}  // namespace oxtr::testing

namespace oxtr::testing {
namespace {

TEST_F(Behaviour, TheScenarioSetsTheViewSizeAndThePace) {
  start(R"({"view_width": 320, "view_height": 240, "pace_hz": 20})");
  begin_session();
  std::uint32_t count = 0;
  XrViewConfigurationView views[2] = {{XR_TYPE_VIEW_CONFIGURATION_VIEW},
                                      {XR_TYPE_VIEW_CONFIGURATION_VIEW}};
  ASSERT_EQ(xrEnumerateViewConfigurationViews(
                instance_, system_, XR_VIEW_CONFIGURATION_TYPE_PRIMARY_STEREO, 2, &count, views),
            XR_SUCCESS);
  EXPECT_EQ(views[1].recommendedImageRectWidth, 320u);
  EXPECT_EQ(views[1].recommendedImageRectHeight, 240u);
  XrFrameState first{XR_TYPE_FRAME_STATE};
  XrFrameState second{XR_TYPE_FRAME_STATE};
  ASSERT_EQ(run_frame(&first), XR_SUCCESS);
  ASSERT_EQ(run_frame(&second), XR_SUCCESS);
  // 20 Hz gives a period of 1,000,000,000 / 20 = 50,000,000 nanoseconds. The distance between the
  // two display times is checked as a lower bound, so a slow machine does not fail the test.
  EXPECT_EQ(first.predictedDisplayPeriod, 50'000'000);
  EXPECT_GE(second.predictedDisplayTime - first.predictedDisplayTime, 50'000'000)
      << "a paced frame waits until the previous one is shown";
}

}  // namespace
}  // namespace oxtr::testing
