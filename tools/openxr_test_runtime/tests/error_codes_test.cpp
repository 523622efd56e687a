// Each error code of the runtime from the call that must give it, over the real loader. Every
// case runs in a process of its own (one instance per loader).

#include <cstring>
#include <functional>
#include <ostream>
#include <string>

#include "runtime_fixture.h"

namespace oxtr::testing {
namespace {

// Breaks a cycle: ErrorCase takes an ErrorCodes reference in its call, while ErrorCodes derives
// from a template over ErrorCase. A reference needs no more than this declaration.
class ErrorCodes;

// One row of the table. The test starts the runtime with the scenario, and the call then does its
// own setup and returns the result of the call under test. The name becomes part of the test's
// name, so it must be unique and made of letters, digits or underscores.
struct ErrorCase {
  const char* name;
  const char* scenario;
  XrResult expected;
  std::function<XrResult(ErrorCodes&)> call;
};

// GoogleTest finds this by argument-dependent lookup and prints the case by its name; otherwise it
// would dump the bytes of the structure.
void PrintTo(const ErrorCase& c, std::ostream* out) {
  *out << c.name;
}

// RuntimeTest already brings the test base class, so the parameter comes through
// WithParamInterface; TestWithParam would add a second one.
class ErrorCodes : public RuntimeTest, public ::testing::WithParamInterface<ErrorCase> {
 public:
  // Reaches the fixture's helpers for the table's lambdas.
  using RuntimeTest::begin_session;
  using RuntimeTest::create_session;
  using RuntimeTest::cycle_image;
  using RuntimeTest::make_swapchain;
  using RuntimeTest::path;
  using RuntimeTest::poll_until;
  using RuntimeTest::reference_space;
  using RuntimeTest::run_frame;
  using RuntimeTest::run_to_focused;
  // The handles are returned as they are at the moment of the call, so a case must ask for the
  // session after it has created it and not keep an earlier value.
  XrInstance instance() const { return instance_; }
  XrSession session() const { return session_; }
  const Control& control() const { return control_; }
  template <class F>
  F get(const char* name) {
    return function<F>(name);
  }
};

// Gives the null system on failure, for cases that need an id and do not test the query itself.
// Cases that test the result code use get_system instead.
XrSystemId system_of(XrInstance instance, XrFormFactor form) {
  XrSystemGetInfo info{XR_TYPE_SYSTEM_GET_INFO};
  info.formFactor = form;
  XrSystemId id = XR_NULL_SYSTEM_ID;
  return xrGetSystem(instance, &info, &id) == XR_SUCCESS ? id : XR_NULL_SYSTEM_ID;
}

XrResult get_system(ErrorCodes& t, XrFormFactor form) {
  XrSystemGetInfo info{XR_TYPE_SYSTEM_GET_INFO};
  info.formFactor = form;
  XrSystemId id;
  return xrGetSystem(t.instance(), &info, &id);
}

// Builds a frame that would be accepted and lets the caller spoil one thing just before the end
// call, so the returned error can be put down to that change. It begins the session itself, so a
// case must not have begun it.
XrResult end_frame_with(ErrorCodes& t,
                        const std::function<void(XrFrameEndInfo&, XrCompositionLayerProjection&,
                                                 XrCompositionLayerProjectionView*)>& change) {
  t.begin_session();
  const XrSwapchain swapchain = t.make_swapchain();
  // The image has to be acquired, waited for and released once, because a layer may not refer to a
  // swapchain without a released image.
  t.cycle_image(swapchain);
  XrFrameState frame{XR_TYPE_FRAME_STATE};
  xrWaitFrame(t.session(), nullptr, &frame);
  xrBeginFrame(t.session(), nullptr);
  // The display time must be the one the wait has just predicted. Both views cover 64 by 64 pixels
  // from the origin.
  ProjectionSubmission submission(swapchain, t.reference_space(XR_REFERENCE_SPACE_TYPE_LOCAL),
                                  frame.predictedDisplayTime,
                                  {{{0, 0}, {64, 64}}, {{0, 0}, {64, 64}}});
  change(submission.end, submission.layer, submission.views);
  return xrEndFrame(t.session(), &submission.end);
}

// Uses the name for both the path name and the localized one; it must fit the fixed arrays of the
// structure. A failure is reported here, but the case goes on with a null handle.
XrActionSet action_set(ErrorCodes& t, const char* name) {
  XrActionSetCreateInfo info{XR_TYPE_ACTION_SET_CREATE_INFO};
  std::strcpy(info.actionSetName, name);
  std::strcpy(info.localizedActionSetName, name);
  XrActionSet set = XR_NULL_HANDLE;
  EXPECT_EQ(xrCreateActionSet(t.instance(), &info, &set), XR_SUCCESS);
  return set;
}

// Returns the result unchecked, since several cases expect this very call to fail. No subaction
// paths are set, so the action is not split by hand.
XrResult create_action(XrActionSet set, const char* name, XrActionType type, XrAction* out) {
  XrActionCreateInfo info{XR_TYPE_ACTION_CREATE_INFO};
  std::strcpy(info.actionName, name);
  std::strcpy(info.localizedActionName, name);
  info.actionType = type;
  return xrCreateAction(set, &info, out);
}

// Suggests a single binding. Both strings must be well-formed paths, as they are converted first;
// whether the profile and the binding are known is decided by the suggest call.
XrResult suggest(ErrorCodes& t, const char* profile, XrAction action, const char* binding) {
  XrActionSuggestedBinding b{action, t.path(binding)};
  XrInteractionProfileSuggestedBinding info{XR_TYPE_INTERACTION_PROFILE_SUGGESTED_BINDING};
  info.interactionProfile = t.path(profile);
  info.countSuggestedBindings = 1;
  info.suggestedBindings = &b;
  return xrSuggestInteractionProfileBindings(t.instance(), &info);
}

// Attaching is final for a session: no second attach, no new actions in the set and no new
// suggestions for them. Several cases below build on this.
XrResult attach(ErrorCodes& t, XrActionSet set) {
  XrSessionActionSetsAttachInfo info{XR_TYPE_SESSION_ACTION_SETS_ATTACH_INFO};
  info.countActionSets = 1;
  info.actionSets = &set;
  return xrAttachSessionActionSets(t.session(), &info);
}

// This profile has a select click but no trigger, so it serves both for valid suggestions and for
// a binding it does not contain.
constexpr const char* simple = "/interaction_profiles/khr/simple_controller";

const ErrorCase cases[] = {
    {"FormFactorUnavailable", R"({"hmd_available": false})", XR_ERROR_FORM_FACTOR_UNAVAILABLE,
     [](ErrorCodes& t) { return get_system(t, XR_FORM_FACTOR_HEAD_MOUNTED_DISPLAY); }},
    {"FormFactorUnsupported", "{}", XR_ERROR_FORM_FACTOR_UNSUPPORTED,
     [](ErrorCodes& t) { return get_system(t, XR_FORM_FACTOR_HANDHELD_DISPLAY); }},
    {"ForcedResult", "{}", XR_ERROR_RUNTIME_FAILURE,
     [](ErrorCodes& t) {
       // Forces the first call, although the same query would otherwise succeed with the default
       // scenario.
       t.control().force_result("xrGetSystem", 1, XR_ERROR_RUNTIME_FAILURE);
       return get_system(t, XR_FORM_FACTOR_HEAD_MOUNTED_DISPLAY);
     }},
    {"ForcedByTheScenario",
     R"({"forced_results": [{"function": "xrGetSystem", "nth": 2, "result": -2}]})",
     XR_ERROR_RUNTIME_FAILURE,
     [](ErrorCodes& t) {
       // The scenario forces the second call, so the first one must go through untouched. The -2
       // in the script is the numeric value of the expected code.
       EXPECT_EQ(get_system(t, XR_FORM_FACTOR_HEAD_MOUNTED_DISPLAY), XR_SUCCESS);
       return get_system(t, XR_FORM_FACTOR_HEAD_MOUNTED_DISPLAY);
     }},
    {"ExtensionFunctionNotEnabled", "{}", XR_ERROR_FUNCTION_UNSUPPORTED,
     [](ErrorCodes& t) {
       // The overlay extension has no functions; a function of no extension is unsupported.
       PFN_xrVoidFunction f = nullptr;
       return xrGetInstanceProcAddr(t.instance(), "xrGetVisibilityMaskKHR", &f);
     }},
    {"GraphicsRequirementsMissing", "{}", XR_ERROR_GRAPHICS_REQUIREMENTS_CALL_MISSING,
     [](ErrorCodes& t) {
       XrSessionCreateInfo info{XR_TYPE_SESSION_CREATE_INFO};
       // The system is queried but the graphics requirements are not. No graphics binding is
       // chained either, so the runtime has to check for the missing call before it looks at the
       // binding.
       info.systemId = system_of(t.instance(), XR_FORM_FACTOR_HEAD_MOUNTED_DISPLAY);
       XrSession session;
       return xrCreateSession(t.instance(), &info, &session);
     }},
    {"SessionRunning", "{}", XR_ERROR_SESSION_RUNNING,
     [](ErrorCodes& t) {
       t.begin_session();
       XrSessionBeginInfo begin{XR_TYPE_SESSION_BEGIN_INFO};
       begin.primaryViewConfigurationType = XR_VIEW_CONFIGURATION_TYPE_PRIMARY_STEREO;
       return xrBeginSession(t.session(), &begin);
     }},
    {"SessionNotReady", "{}", XR_ERROR_SESSION_NOT_READY,
     [](ErrorCodes& t) {
       // Begins, asks for the exit and ends, which leaves the session idle. If the end call had
       // not taken effect, the last begin would report a running session instead, so the expected
       // code covers those unchecked calls too.
       t.begin_session();
       xrRequestExitSession(t.session());
       xrEndSession(t.session());
       XrSessionBeginInfo begin{XR_TYPE_SESSION_BEGIN_INFO};
       begin.primaryViewConfigurationType = XR_VIEW_CONFIGURATION_TYPE_PRIMARY_STEREO;
       return xrBeginSession(t.session(), &begin);
     }},
    {"SessionNotStopping", "{}", XR_ERROR_SESSION_NOT_STOPPING,
     [](ErrorCodes& t) {
       // The session runs but nobody asked it to stop. The next case differs in that the session
       // was never begun, which gives another code.
       t.begin_session();
       return xrEndSession(t.session());
     }},
    {"EndSessionNotRunning", "{}", XR_ERROR_SESSION_NOT_RUNNING,
     [](ErrorCodes& t) {
       t.create_session();
       return xrEndSession(t.session());
     }},
    {"RequestExitNotRunning", "{}", XR_ERROR_SESSION_NOT_RUNNING,
     [](ErrorCodes& t) {
       t.create_session();
       return xrRequestExitSession(t.session());
     }},
    {"WaitFrameNotRunning", "{}", XR_ERROR_SESSION_NOT_RUNNING,
     [](ErrorCodes& t) {
       t.create_session();
       XrFrameState frame{XR_TYPE_FRAME_STATE};
       return xrWaitFrame(t.session(), nullptr, &frame);
     }},
    {"SessionLost", R"({"steps": [{"frame": 1, "session_state": "LOSS_PENDING"}]})",
     XR_ERROR_SESSION_LOST,
     [](ErrorCodes& t) {
       // The script acts on the first frame, so one frame has to run before the loss is announced.
       // The wait after the announcement is then the call that fails.
       t.begin_session();
       t.run_frame();
       EXPECT_TRUE(t.poll_until(XR_SESSION_STATE_LOSS_PENDING));
       XrFrameState frame{XR_TYPE_FRAME_STATE};
       return xrWaitFrame(t.session(), nullptr, &frame);
     }},
    {"InstanceLost", R"({"steps": [{"frame": 1, "event": "INSTANCE_LOSS_PENDING"}]})",
     XR_ERROR_INSTANCE_LOST,
     [](ErrorCodes& t) {
       t.begin_session();
       t.run_frame();
       XrEventDataBuffer event{XR_TYPE_EVENT_DATA_BUFFER};
       // Stops at the loss event or at an empty queue. The type is tested before the buffer is set
       // up again, so other events are skipped without losing the one looked for.
       while (xrPollEvent(t.instance(), &event) == XR_SUCCESS &&
              event.type != XR_TYPE_EVENT_DATA_INSTANCE_LOSS_PENDING)
         event = {XR_TYPE_EVENT_DATA_BUFFER};
       return get_system(t, XR_FORM_FACTOR_HEAD_MOUNTED_DISPLAY);
     }},
    {"BeginFrameWithoutWait", "{}", XR_ERROR_CALL_ORDER_INVALID,
     [](ErrorCodes& t) {
       t.begin_session();
       return xrBeginFrame(t.session(), nullptr);
     }},
    {"EndFrameWithoutBegin", "{}", XR_ERROR_CALL_ORDER_INVALID,
     [](ErrorCodes& t) {
       t.begin_session();
       // The frame has no layers and a display time that was never predicted. The call order must
       // therefore be checked before the time, or the result would be XR_ERROR_TIME_INVALID.
       XrFrameEndInfo end{XR_TYPE_FRAME_END_INFO};
       end.displayTime = 1;
       end.environmentBlendMode = XR_ENVIRONMENT_BLEND_MODE_OPAQUE;
       return xrEndFrame(t.session(), &end);
     }},
    {"FrameDiscarded", "{}", XR_FRAME_DISCARDED,
     [](ErrorCodes& t) {
       // The second begin comes with no end between, so it discards the first frame. The second
       // wait does not block, because the first frame has already begun. The result is a success
       // code, not an error.
       t.begin_session();
       XrFrameState frame{XR_TYPE_FRAME_STATE};
       xrWaitFrame(t.session(), nullptr, &frame);
       xrBeginFrame(t.session(), nullptr);
       xrWaitFrame(t.session(), nullptr, &frame);
       return xrBeginFrame(t.session(), nullptr);
     }},
    {"DisplayTimeNotWaited", "{}", XR_ERROR_TIME_INVALID,
     [](ErrorCodes& t) {
       // Seven nanoseconds off is enough, as the time must equal a predicted one exactly.
       return end_frame_with(t, [](XrFrameEndInfo& end, auto&, auto*) { end.displayTime += 7; });
     }},
    {"BlendModeUnsupported", "{}", XR_ERROR_ENVIRONMENT_BLEND_MODE_UNSUPPORTED,
     [](ErrorCodes& t) {
       return end_frame_with(t, [](XrFrameEndInfo& end, auto&, auto*) {
         end.environmentBlendMode = XR_ENVIRONMENT_BLEND_MODE_ADDITIVE;
       });
     }},
    {"LayerTypeInvalid", "{}", XR_ERROR_LAYER_INVALID,
     [](ErrorCodes& t) {
       // The memory still holds a projection layer; the type alone is changed, so the runtime must
       // decide by the type before it reads further.
       return end_frame_with(t, [](auto&, XrCompositionLayerProjection& layer, auto*) {
         layer.type = XR_TYPE_COMPOSITION_LAYER_CYLINDER_KHR;
       });
     }},
    {"OneView", "{}", XR_ERROR_VALIDATION_FAILURE,
     [](ErrorCodes& t) {
       return end_frame_with(
           t, [](auto&, XrCompositionLayerProjection& layer, auto*) { layer.viewCount = 1; });
     }},
    {"SwapchainNotReleased", "{}", XR_ERROR_LAYER_INVALID,
     [](ErrorCodes& t) {
       // The swapchain from end_frame_with has been through a full cycle, while this new one has
       // never released an image. Changing the second view shows that the check goes beyond the
       // first.
       return end_frame_with(t, [&t](auto&, auto&, XrCompositionLayerProjectionView* views) {
         views[1].subImage.swapchain = t.make_swapchain();
       });
     }},
    {"ArrayIndexBeyondArray", "{}", XR_ERROR_VALIDATION_FAILURE,
     [](ErrorCodes& t) {
       // The swapchain has a single array layer, so zero is the one valid index.
       return end_frame_with(t, [](auto&, auto&, XrCompositionLayerProjectionView* views) {
         views[0].subImage.imageArrayIndex = 1;
       });
     }},
    {"RectangleBeyondImage", "{}", XR_ERROR_SWAPCHAIN_RECT_INVALID,
     [](ErrorCodes& t) {
       // Shifted by one, the 64 pixels end at 1 + 64 = 65, one beyond the edge of the image.
       return end_frame_with(t, [](auto&, auto&, XrCompositionLayerProjectionView* views) {
         views[0].subImage.imageRect.offset.x = 1;
       });
     }},
    {"AcquireBeyondImages", "{}", XR_ERROR_CALL_ORDER_INVALID,
     [](ErrorCodes& t) {
       t.create_session();
       const XrSwapchain swapchain = t.make_swapchain();
       std::uint32_t index;
       // The swapchain has three images. Acquiring them all without a release leaves none for the
       // fourth call.
       for (int i = 0; i < 3; ++i)
         EXPECT_EQ(xrAcquireSwapchainImage(swapchain, nullptr, &index), XR_SUCCESS);
       return xrAcquireSwapchainImage(swapchain, nullptr, &index);
     }},
    {"WaitWithoutAcquire", "{}", XR_ERROR_CALL_ORDER_INVALID,
     [](ErrorCodes& t) {
       t.create_session();
       XrSwapchainImageWaitInfo wait{XR_TYPE_SWAPCHAIN_IMAGE_WAIT_INFO};
       return xrWaitSwapchainImage(t.make_swapchain(), &wait);
     }},
    {"ReleaseWithoutWait", "{}", XR_ERROR_CALL_ORDER_INVALID,
     [](ErrorCodes& t) {
       t.create_session();
       const XrSwapchain swapchain = t.make_swapchain();
       std::uint32_t index;
       // The image is acquired but not waited for, so the application may not release it yet.
       xrAcquireSwapchainImage(swapchain, nullptr, &index);
       return xrReleaseSwapchainImage(swapchain, nullptr);
     }},
    {"SwapchainFormatUnsupported", "{}", XR_ERROR_SWAPCHAIN_FORMAT_UNSUPPORTED,
     [](ErrorCodes& t) {
       t.create_session();
       XrSwapchainCreateInfo info{XR_TYPE_SWAPCHAIN_CREATE_INFO};
       info.format = VK_FORMAT_R5G6B5_UNORM_PACK16;
       // Everything apart from the format is valid, which leaves the format as the reason for the
       // refusal.
       info.width = info.height = 64;
       info.sampleCount = info.faceCount = info.arraySize = info.mipCount = 1;
       XrSwapchain swapchain;
       return xrCreateSwapchain(t.session(), &info, &swapchain);
     }},
    {"StageOff", R"({"stage": false})", XR_ERROR_REFERENCE_SPACE_UNSUPPORTED,
     [](ErrorCodes& t) {
       t.create_session();
       XrReferenceSpaceCreateInfo info{XR_TYPE_REFERENCE_SPACE_CREATE_INFO};
       info.referenceSpaceType = XR_REFERENCE_SPACE_TYPE_STAGE;
       // A valid pose, so that the refusal comes from the stage being switched off and not from
       // the pose.
       info.poseInReferenceSpace.orientation.w = 1;
       XrSpace space;
       return xrCreateReferenceSpace(t.session(), &info, &space);
     }},
    {"StaleSpace", "{}", XR_ERROR_HANDLE_INVALID,
     [](ErrorCodes& t) {
       t.create_session();
       // Both spaces are created first and one is destroyed; the base stays alive, so the stale
       // handle is the one at fault.
       const XrSpace space = t.reference_space(XR_REFERENCE_SPACE_TYPE_LOCAL);
       const XrSpace base = t.reference_space(XR_REFERENCE_SPACE_TYPE_VIEW);
       xrDestroySpace(space);
       XrSpaceLocation location{XR_TYPE_SPACE_LOCATION};
       return xrLocateSpace(space, base, 1, &location);
     }},
    {"StaleSession", "{}", XR_ERROR_HANDLE_INVALID,
     [](ErrorCodes& t) {
       t.create_session();
       // The fixture's member is not cleared by this direct call, so session() below still returns
       // the destroyed handle.
       xrDestroySession(t.session());
       return xrRequestExitSession(t.session());
     }},
    {"ProfileUnsupported", "{}", XR_ERROR_PATH_UNSUPPORTED,
     [](ErrorCodes& t) {
       XrAction action;
       // The action and both paths are well formed; it is the profile that the runtime does not
       // know.
       create_action(action_set(t, "set"), "grab", XR_ACTION_TYPE_BOOLEAN_INPUT, &action);
       return suggest(t, "/interaction_profiles/tarn/glasses", action,
                      "/user/hand/left/input/select/click");
     }},
    {"BindingNotInProfile", "{}", XR_ERROR_PATH_UNSUPPORTED,
     [](ErrorCodes& t) {
       XrAction action;
       create_action(action_set(t, "set"), "grab", XR_ACTION_TYPE_BOOLEAN_INPUT, &action);
       return suggest(t, simple, action, "/user/hand/left/input/trigger/value");
     }},
    {"SuggestAfterAttach", "{}", XR_ERROR_ACTIONSETS_ALREADY_ATTACHED,
     [](ErrorCodes& t) {
       t.create_session();
       const XrActionSet set = action_set(t, "set");
       XrAction action;
       // The action must exist before the set is attached, since creating it afterwards would
       // already fail, as the next case shows.
       create_action(set, "grab", XR_ACTION_TYPE_BOOLEAN_INPUT, &action);
       EXPECT_EQ(attach(t, set), XR_SUCCESS);
       return suggest(t, simple, action, "/user/hand/left/input/select/click");
     }},
    {"ActionAfterAttach", "{}", XR_ERROR_ACTIONSETS_ALREADY_ATTACHED,
     [](ErrorCodes& t) {
       t.create_session();
       const XrActionSet set = action_set(t, "set");
       EXPECT_EQ(attach(t, set), XR_SUCCESS);
       XrAction action;
       return create_action(set, "late", XR_ACTION_TYPE_BOOLEAN_INPUT, &action);
     }},
    {"AttachTwice", "{}", XR_ERROR_ACTIONSETS_ALREADY_ATTACHED,
     [](ErrorCodes& t) {
       t.create_session();
       const XrActionSet set = action_set(t, "set");
       EXPECT_EQ(attach(t, set), XR_SUCCESS);
       return attach(t, set);
     }},
    {"ActionNameInvalid", "{}", XR_ERROR_PATH_FORMAT_INVALID,
     [](ErrorCodes& t) {
       XrAction action;
       // Capital letters and spaces are not allowed in an action name, which follows the rules of
       // a path component. The localized name has no such limit.
       return create_action(action_set(t, "set"), "Grab Object", XR_ACTION_TYPE_BOOLEAN_INPUT,
                            &action);
     }},
    {"ActionNameDuplicated", "{}", XR_ERROR_NAME_DUPLICATED,
     [](ErrorCodes& t) {
       const XrActionSet set = action_set(t, "set");
       XrAction action;
       create_action(set, "grab", XR_ACTION_TYPE_BOOLEAN_INPUT, &action);
       // Another type does not help: the name alone has to be unique within its set.
       return create_action(set, "grab", XR_ACTION_TYPE_FLOAT_INPUT, &action);
     }},
    {"PathFormatInvalid", "{}", XR_ERROR_PATH_FORMAT_INVALID,
     [](ErrorCodes& t) {
       XrPath path;
       // The double slash leaves an empty component, which a path may not contain.
       return xrStringToPath(t.instance(), "/user//hand", &path);
     }},
    {"SyncNotFocused", "{}", XR_SESSION_NOT_FOCUSED,
     [](ErrorCodes& t) {
       t.begin_session();
       const XrActionSet set = action_set(t, "set");
       // The set is attached so that the missing focus is the sole reason for the result. No frame
       // has run, so the session has not reached the focused state. The code is a success code
       // that tells the application to expect no input.
       EXPECT_EQ(attach(t, set), XR_SUCCESS);
       XrActiveActionSet active{set, XR_NULL_PATH};
       XrActionsSyncInfo sync{XR_TYPE_ACTIONS_SYNC_INFO};
       sync.countActiveActionSets = 1;
       sync.activeActionSets = &active;
       return xrSyncActions(t.session(), &sync);
     }},
    {"HandTrackingSwitchedOff", R"({"hand_tracking": false})", XR_ERROR_FEATURE_UNSUPPORTED,
     [](ErrorCodes& t) {
       t.create_session();
       XrHandTrackerCreateInfoEXT info{XR_TYPE_HAND_TRACKER_CREATE_INFO_EXT};
       info.hand = XR_HAND_LEFT_EXT;
       info.handJointSet = XR_HAND_JOINT_SET_DEFAULT_EXT;
       XrHandTrackerEXT tracker;
       // The function can still be fetched when the scenario switches hand tracking off; it is the
       // creation that reports the missing feature.
       return t.get<PFN_xrCreateHandTrackerEXT>("xrCreateHandTrackerEXT")(t.session(), &info,
                                                                          &tracker);
     }},
};

// The log of the runtime's calls is added to a failure, because a case may go wrong in one of its
// unchecked setup calls.
TEST_P(ErrorCodes, ComeFromTheirCall) {
  start(GetParam().scenario);
  EXPECT_EQ(GetParam().call(*this), GetParam().expected) << control_.log();
}

// The generator names each instance after its row, such as
// Runtime/ErrorCodes.ComeFromTheirCall/StaleSpace, so a single case can be picked with a filter.
INSTANTIATE_TEST_SUITE_P(Runtime, ErrorCodes, ::testing::ValuesIn(cases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace oxtr::testing
