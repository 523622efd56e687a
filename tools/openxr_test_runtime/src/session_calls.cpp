// Sessions, their life cycle and events, reference and action spaces, views and hand joints.

#include <fmt/format.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "actions.h"
#include "calls.h"
#include "checks.h"
#include "pose_math.h"
#include "state.h"
#include "vulkan_images.h"

namespace oxtr {
namespace {

// Answers the OpenXR calls for sessions, events, spaces, views and hand joints out of the one
// shared State, with poses taken from the scripted world. Each entry point runs its body through
// `call`, which holds the lock, numbers the call and may return a forced result instead. A session
// goes from create_session (IDLE, then READY) to begin_session, and to STOPPING by
// request_exit_session or a scenario step, which end_session requires. Poses meet in LOCAL:
// pose_in_local brings a space there and the locate calls re-express the result in the base space.
// apply_scenario_steps changes that world as frames end.
constexpr XrPosef stage_in_local{{0, 0, 0, 1}, {0, -1.6f, 0}};

// Walks a `next` chain and returns the first struct whose type tag matches, or null when the chain
// is empty or holds none. The cast is unchecked, so T has to be the struct that `type` stands for.
template <class T>
const T* find_in_chain(const void* next, XrStructureType type) {
  for (auto* s = static_cast<const XrBaseInStructure*>(next); s != nullptr; s = s->next) {
    if (s->type == type) return reinterpret_cast<const T*>(s);
  }
  return nullptr;
}

void count_destroyed(const char* type) {
  ++state().destroyed[type];
}

// Removes what belongs to one session and leaves the session's own entry to the caller. In the
// predicates `&&` guards the comma expression, so the counter moves only for matching entries, and
// the final `true` makes erase_if remove them.
void destroy_session_children(std::uint64_t session) {
  State& s = state();
  std::erase_if(s.spaces, [&](const auto& e) {
    return raw(e.second.session) == session && (count_destroyed("XrSpace"), true);
  });
  std::erase_if(s.swapchains, [&](const auto& e) {
    return raw(e.second.session) == session && (count_destroyed("XrSwapchain"), true);
  });
  std::erase_if(s.hand_trackers, [&](const auto& e) {
    return raw(e.second.session) == session && (count_destroyed("XrHandTrackerEXT"), true);
  });
  // Events of a destroyed session are never delivered.
  std::erase_if(s.events, [&](const XrEventDataBuffer& e) {
    // The type is tested first because the buffer may be read as a state change only when it holds
    // one; other events have a different layout behind the header.
    return e.type == XR_TYPE_EVENT_DATA_SESSION_STATE_CHANGED &&
           raw(reinterpret_cast<const XrEventDataSessionStateChanged&>(e).session) == session;
  });
}

// Tears down from the leaves up: sessions with their children, then actions, action sets and last
// the instance itself.
XrResult XRAPI_CALL destroy_instance(XrInstance instance) {
  return call("xrDestroyInstance", fmt::format("instance={:#x}", raw(instance)), [&] {
    State& s = state();
    if (find(s.instances, instance) == nullptr) return XR_ERROR_HANDLE_INVALID;
    // The children live in other tables, so erasing them inside this predicate does not disturb
    // the walk over the sessions.
    std::erase_if(s.sessions, [&](const auto& e) {
      if (e.second.instance != instance) return false;
      destroy_session_children(e.first);
      count_destroyed("XrSession");
      return true;
    });
    // An action knows its instance only through its set, so actions go while the sets are still in
    // the table. With the sets erased first, the lookup would give null and the actions would stay
    // behind.
    std::erase_if(s.actions, [&](const auto& e) {
      const ActionSetData* set = find(s.action_sets, e.second.set);
      return set != nullptr && set->instance == instance && (count_destroyed("XrAction"), true);
    });
    std::erase_if(s.action_sets, [&](const auto& e) {
      return e.second.instance == instance && (count_destroyed("XrActionSet"), true);
    });
    s.instances.erase(raw(instance));
    count_destroyed("XrInstance");
    return XR_SUCCESS;
  });
}

// Checks run in a fixed order and the first failure decides the result. The application must have
// queried the graphics requirements beforehand and must bind the physical device recorded in the
// instance.
XrResult XRAPI_CALL create_session(XrInstance instance, const XrSessionCreateInfo* info,
                                   XrSession* session) {
  return call("xrCreateSession", "", [&] {
    InstanceData* data;
    if (XrResult r = check_instance(instance, &data); XR_FAILED(r)) return r;
    if (info == nullptr || session == nullptr || info->type != XR_TYPE_SESSION_CREATE_INFO)
      return XR_ERROR_VALIDATION_FAILURE;
    if (info->systemId != 1) return XR_ERROR_SYSTEM_INVALID;
    if (!data->graphics_requirements_queried) return XR_ERROR_GRAPHICS_REQUIREMENTS_CALL_MISSING;
    const auto* binding = find_in_chain<XrGraphicsBindingVulkan2KHR>(
        info->next, XR_TYPE_GRAPHICS_BINDING_VULKAN2_KHR);
    if (binding == nullptr || binding->device == VK_NULL_HANDLE ||
        binding->physicalDevice != data->vulkan_physical_device)
      return XR_ERROR_GRAPHICS_DEVICE_INVALID;
    SessionData created;
    created.instance = instance;
    created.vulkan = {binding->instance, binding->physicalDevice, binding->device,
                      binding->queueFamilyIndex, binding->queueIndex};
    // The readback is made before a handle exists, so a failure returns with no session stored and
    // no serial number used.
    created.readback = Readback::create(created.vulkan);
    if (!created.readback) return XR_ERROR_RUNTIME_FAILURE;
    // Counts overlay structs in the chain, and only for calls that have passed the checks above.
    for (auto* s = static_cast<const XrBaseInStructure*>(info->next); s != nullptr; s = s->next) {
      if (s->type == XR_TYPE_SESSION_CREATE_INFO_OVERLAY_EXTX) ++state().overlay_structs;
    }
    const std::uint64_t handle = new_handle(HandleKind::session);
    // The stored entry is used from here on: `created` has been moved from, and
    // queue_session_state writes the new state into the SessionData it is given.
    auto& stored = state().sessions.emplace(handle, std::move(created)).first->second;
    *session = as_handle<XrSession>(handle);
    // Both events are queued at once and the state is already READY on return, so xrBeginSession
    // is accepted even before the application has polled either event.
    queue_session_state(*session, stored, XR_SESSION_STATE_IDLE);
    queue_session_state(*session, stored, XR_SESSION_STATE_READY);
    return XR_SUCCESS;
  });
}

// Neither the running flag nor the state is looked at, so a session can be destroyed while it
// runs. Destroying the same handle twice gives XR_ERROR_HANDLE_INVALID, as the entry is gone.
XrResult XRAPI_CALL destroy_session(XrSession session) {
  return call("xrDestroySession", fmt::format("session={:#x}", raw(session)), [&] {
    if (find(state().sessions, session) == nullptr) return XR_ERROR_HANDLE_INVALID;
    destroy_session_children(raw(session));
    state().sessions.erase(raw(session));
    count_destroyed("XrSession");
    return XR_SUCCESS;
  });
}

XrResult XRAPI_CALL begin_session(XrSession session, const XrSessionBeginInfo* info) {
  return call("xrBeginSession", "", [&] {
    SessionData* data;
    if (XrResult r = check_session(session, &data); XR_FAILED(r)) return r;
    if (info == nullptr || info->type != XR_TYPE_SESSION_BEGIN_INFO)
      return XR_ERROR_VALIDATION_FAILURE;
    if (info->primaryViewConfigurationType != XR_VIEW_CONFIGURATION_TYPE_PRIMARY_STEREO)
      return XR_ERROR_VIEW_CONFIGURATION_TYPE_UNSUPPORTED;
    // Beginning leaves the state at READY, so a second begin right after the first would pass the
    // state test below; the running flag has to be tested first.
    if (data->running) return XR_ERROR_SESSION_RUNNING;
    if (data->state != XR_SESSION_STATE_READY) return XR_ERROR_SESSION_NOT_READY;
    data->running = true;
    return XR_SUCCESS;
  });
}

// Accepted only for a running session in the STOPPING state; an application that wants to leave
// early has to call xrRequestExitSession first.
XrResult XRAPI_CALL end_session(XrSession session) {
  return call("xrEndSession", fmt::format("session={:#x}", raw(session)), [&] {
    SessionData* data;
    if (XrResult r = check_session(session, &data); XR_FAILED(r)) return r;
    if (!data->running) return XR_ERROR_SESSION_NOT_RUNNING;
    if (data->state != XR_SESSION_STATE_STOPPING) return XR_ERROR_SESSION_NOT_STOPPING;
    data->running = false;
    // Frames that were waited for or begun but not ended are dropped with the running session.
    data->waited_times.clear();
    data->begun_time.reset();
    // The state passes through IDLE and rests at EXITING, so a later xrBeginSession on this
    // session gets XR_ERROR_SESSION_NOT_READY.
    queue_session_state(session, *data, XR_SESSION_STATE_IDLE);
    queue_session_state(session, *data, XR_SESSION_STATE_EXITING);
    return XR_SUCCESS;
  });
}

XrResult XRAPI_CALL request_exit_session(XrSession session) {
  return call("xrRequestExitSession", fmt::format("session={:#x}", raw(session)), [&] {
    SessionData* data;
    if (XrResult r = check_session(session, &data); XR_FAILED(r)) return r;
    if (!data->running) return XR_ERROR_SESSION_NOT_RUNNING;
    data->exit_requested = true;
    // A repeated request still succeeds but queues no second STOPPING event.
    if (data->state != XR_SESSION_STATE_STOPPING)
      queue_session_state(session, *data, XR_SESSION_STATE_STOPPING);
    return XR_SUCCESS;
  });
}

// Gives the log text for a delivered event. Only the state change carries a detail, the name of
// the new state.
std::string event_text(const XrEventDataBuffer& event) {
  switch (event.type) {
    case XR_TYPE_EVENT_DATA_SESSION_STATE_CHANGED:
      return fmt::format(
          "event=SESSION_STATE_CHANGED state={}",
          session_state_name(reinterpret_cast<const XrEventDataSessionStateChanged&>(event).state));
    case XR_TYPE_EVENT_DATA_EVENTS_LOST:
      return "event=EVENTS_LOST";
    case XR_TYPE_EVENT_DATA_INSTANCE_LOSS_PENDING:
      return "event=INSTANCE_LOSS_PENDING";
    case XR_TYPE_EVENT_DATA_INTERACTION_PROFILE_CHANGED:
      return "event=INTERACTION_PROFILE_CHANGED";
    case XR_TYPE_EVENT_DATA_VISIBILITY_MASK_CHANGED_KHR:
      return "event=VISIBILITY_MASK_CHANGED";
    // Types without a case above, the main session's visibility change among them, are logged by
    // number: 0x7ffe0001 becomes "event=type_2147352577".
    default:
      return fmt::format("event=type_{}", static_cast<int>(event.type));
  }
}

// The body takes the argument string by reference, so `call` logs the delivered event in place of
// the empty arguments. When nothing is delivered the arguments stay empty.
XrResult XRAPI_CALL poll_event(XrInstance instance, XrEventDataBuffer* out) {
  return call("xrPollEvent", "", [&](std::string& delivered) {
    State& s = state();
    InstanceData* data = find(s.instances, instance);
    if (data == nullptr) return XR_ERROR_HANDLE_INVALID;
    // Delivery overwrites the type, so the caller has to set it back to XR_TYPE_EVENT_DATA_BUFFER
    // before each poll.
    if (out == nullptr || out->type != XR_TYPE_EVENT_DATA_BUFFER)
      return XR_ERROR_VALIDATION_FAILURE;
    // The loss report goes ahead of the queued events and takes none of them out. The flag keeps
    // no number, so the reported count is 1 however many events were dropped.
    if (s.events_lost_pending) {
      s.events_lost_pending = false;
      auto* lost = reinterpret_cast<XrEventDataEventsLost*>(out);
      *lost = {XR_TYPE_EVENT_DATA_EVENTS_LOST, nullptr, 1};
      delivered = event_text(*out);
      return XR_SUCCESS;
    }
    if (s.events.empty()) return XR_EVENT_UNAVAILABLE;
    *out = s.events.front();
    s.events.pop_front();
    // The instance becomes lost when this event is delivered, not when it is queued. Calls made
    // before the application polls it still find the flag unset.
    if (out->type == XR_TYPE_EVENT_DATA_INSTANCE_LOSS_PENDING) data->lost = true;
    delivered = event_text(*out);
    return XR_SUCCESS;
  });
}

// Reference spaces.

bool reference_supported(XrReferenceSpaceType type) {
  // STAGE exists only when the scenario says so. enumerate_reference_spaces has to agree with this
  // test, or it would offer a space that create_reference_space refuses.
  return type == XR_REFERENCE_SPACE_TYPE_VIEW || type == XR_REFERENCE_SPACE_TYPE_LOCAL ||
         (type == XR_REFERENCE_SPACE_TYPE_STAGE && state().scenario.stage);
}

XrResult XRAPI_CALL enumerate_reference_spaces(XrSession session, std::uint32_t capacity,
                                               std::uint32_t* count, XrReferenceSpaceType* out) {
  return call("xrEnumerateReferenceSpaces", fmt::format("capacity={}", capacity), [&] {
    SessionData* data;
    if (XrResult r = check_session(session, &data); XR_FAILED(r)) return r;
    std::vector<XrReferenceSpaceType> list{XR_REFERENCE_SPACE_TYPE_VIEW,
                                           XR_REFERENCE_SPACE_TYPE_LOCAL};
    if (state().scenario.stage) list.push_back(XR_REFERENCE_SPACE_TYPE_STAGE);
    // With a stage the list has three entries: capacity 0 succeeds with a count of 3, while
    // capacity 2 gives XR_ERROR_SIZE_INSUFFICIENT, also with a count of 3, and writes no entry.
    return fill_list(capacity, count, out, list);
  });
}

XrResult XRAPI_CALL create_reference_space(XrSession session,
                                           const XrReferenceSpaceCreateInfo* info, XrSpace* space) {
  // The argument text is built before the body can check `info`, hence the null test here; a
  // missing struct is logged as -1.
  return call("xrCreateReferenceSpace",
              fmt::format("type={}", info ? int(info->referenceSpaceType) : -1), [&] {
                SessionData* data;
                if (XrResult r = check_session(session, &data); XR_FAILED(r)) return r;
                if (info == nullptr || space == nullptr ||
                    info->type != XR_TYPE_REFERENCE_SPACE_CREATE_INFO)
                  return XR_ERROR_VALIDATION_FAILURE;
                if (!reference_supported(info->referenceSpaceType))
                  return XR_ERROR_REFERENCE_SPACE_UNSUPPORTED;
                // A unit quaternion is required because locating takes the conjugate as the
                // inverse rotation, which is right only at length one.
                if (!is_unit(info->poseInReferenceSpace.orientation)) return XR_ERROR_POSE_INVALID;
                SpaceData created;
                created.session = session;
                created.reference_type = info->referenceSpaceType;
                created.pose_in_parent = info->poseInReferenceSpace;
                const std::uint64_t handle = new_handle(HandleKind::space);
                state().spaces.emplace(handle, created);
                *space = as_handle<XrSpace>(handle);
                return XR_SUCCESS;
              });
}

XrResult XRAPI_CALL get_reference_space_bounds(XrSession session, XrReferenceSpaceType type,
                                               XrExtent2Df* bounds) {
  return call("xrGetReferenceSpaceBoundsRect", fmt::format("type={}", int(type)), [&] {
    SessionData* data;
    if (XrResult r = check_session(session, &data); XR_FAILED(r)) return r;
    if (bounds == nullptr) return XR_ERROR_VALIDATION_FAILURE;
    if (!reference_supported(type)) return XR_ERROR_REFERENCE_SPACE_UNSUPPORTED;
    // The stage is a fixed rectangle of 2 by 2 metres, whatever the scenario.
    if (type == XR_REFERENCE_SPACE_TYPE_STAGE) {
      *bounds = {2.0f, 2.0f};
      return XR_SUCCESS;
    }
    *bounds = {0, 0};
    // This is a success code in OpenXR, so XR_FAILED is false for it and the caller has to compare
    // the value to learn that there are no bounds.
    return XR_SPACE_BOUNDS_UNAVAILABLE;
  });
}

XrResult XRAPI_CALL create_action_space(XrSession session, const XrActionSpaceCreateInfo* info,
                                        XrSpace* space) {
  return call("xrCreateActionSpace", "", [&] {
    SessionData* data;
    if (XrResult r = check_session(session, &data); XR_FAILED(r)) return r;
    if (info == nullptr || space == nullptr || info->type != XR_TYPE_ACTION_SPACE_CREATE_INFO)
      return XR_ERROR_VALIDATION_FAILURE;
    const ActionData* action = find(state().actions, info->action);
    if (action == nullptr) return XR_ERROR_HANDLE_INVALID;
    if (action->type != XR_ACTION_TYPE_POSE_INPUT) return XR_ERROR_ACTION_TYPE_MISMATCH;
    // A null subaction path is accepted for any pose action; another path must be among those the
    // action holds.
    if (info->subactionPath != XR_NULL_PATH &&
        std::find(action->subaction_paths.begin(), action->subaction_paths.end(),
                  info->subactionPath) == action->subaction_paths.end())
      return XR_ERROR_PATH_UNSUPPORTED;
    if (!is_unit(info->poseInActionSpace.orientation)) return XR_ERROR_POSE_INVALID;
    // The pose is not resolved here. The space keeps the action, path and offset, and
    // pose_in_local asks for the action's pose at each locate, so the space follows later scenario
    // steps.
    SpaceData created;
    created.session = session;
    created.is_action_space = true;
    created.action = info->action;
    created.subaction_path = info->subactionPath;
    created.pose_in_parent = info->poseInActionSpace;
    const std::uint64_t handle = new_handle(HandleKind::space);
    state().spaces.emplace(handle, created);
    *space = as_handle<XrSpace>(handle);
    return XR_SUCCESS;
  });
}

XrResult XRAPI_CALL destroy_space(XrSpace space) {
  return call("xrDestroySpace", fmt::format("space={:#x}", raw(space)), [&] {
    // Erasing by key doubles as the validity check: a count of 0 means the handle was unknown or
    // already destroyed.
    if (state().spaces.erase(raw(space)) == 0) return XR_ERROR_HANDLE_INVALID;
    count_destroyed("XrSpace");
    return XR_SUCCESS;
  });
}

}  // namespace

// The pose of a space in LOCAL, or nothing when it cannot be located now.
std::optional<XrPosef> pose_in_local(const SpaceData& space, const HandPoses** hand) {
  // Defined between the two unnamed namespaces, so it has external linkage. The hand is cleared
  // first: reference spaces report none, and locate_space then gives them zero velocity.
  const State& s = state();
  *hand = nullptr;
  if (space.is_action_space) {
    // A missing session or an action without a pose yields nothing, which the locate calls turn
    // into cleared flags or an inactive hand and not into an error.
    const SessionData* session = find(state().sessions, space.session);
    if (session == nullptr) return std::nullopt;
    auto pose = action_pose(*session, space.action, space.subaction_path, hand);
    if (!pose) return std::nullopt;
    return compose(*pose, space.pose_in_parent);
  }
  // The space's offset is applied inside its parent. VIEW follows the scripted head. STAGE lies
  // 1.6 m below LOCAL, so a zero offset gives (0, -1.6, 0). LOCAL takes the default branch, where
  // the offset is already the answer.
  switch (space.reference_type) {
    case XR_REFERENCE_SPACE_TYPE_VIEW:
      return compose(s.head, space.pose_in_parent);
    case XR_REFERENCE_SPACE_TYPE_STAGE:
      return compose(stage_in_local, space.pose_in_parent);
    default:
      return space.pose_in_parent;
  }
}

namespace {

// Poses are those of the scripted world at the moment of the call; `time` is checked to be
// positive but selects nothing.
XrResult XRAPI_CALL locate_space(XrSpace space, XrSpace base, XrTime time,
                                 XrSpaceLocation* location) {
  return call("xrLocateSpace", fmt::format("space={:#x} base={:#x}", raw(space), raw(base)), [&] {
    const SpaceData* located = find(state().spaces, space);
    const SpaceData* reference = find(state().spaces, base);
    if (located == nullptr || reference == nullptr) return XR_ERROR_HANDLE_INVALID;
    SessionData* data;
    if (XrResult r = check_session(located->session, &data); XR_FAILED(r)) return r;
    if (location == nullptr || location->type != XR_TYPE_SPACE_LOCATION)
      return XR_ERROR_VALIDATION_FAILURE;
    if (time <= 0) return XR_ERROR_TIME_INVALID;
    // find_in_chain returns a const pointer, but this struct is the caller's output, so the const
    // is cast away to fill it. It is null when no velocity was asked for.
    auto* velocity = const_cast<XrSpaceVelocity*>(
        find_in_chain<XrSpaceVelocity>(location->next, XR_TYPE_SPACE_VELOCITY));
    const HandPoses* hand = nullptr;
    const HandPoses* base_hand = nullptr;
    auto pose = pose_in_local(*located, &hand);
    auto base_pose = pose_in_local(*reference, &base_hand);
    // A space that cannot be located is a success with cleared flags. The pose and velocity values
    // stay as the caller left them, so the flags must be read first.
    if (!pose || !base_pose) {
      location->locationFlags = 0;
      if (velocity != nullptr) velocity->velocityFlags = 0;
      return XR_SUCCESS;
    }
    // Both poses are in LOCAL, and the inverse of the base leads from LOCAL into the base. With
    // the head at the origin, a VIEW space without offset lies in an equally plain STAGE space at
    // y = 0 - (-1.6) = 1.6.
    location->pose = compose(inverse(*base_pose), *pose);
    location->locationFlags =
        XR_SPACE_LOCATION_ORIENTATION_VALID_BIT | XR_SPACE_LOCATION_POSITION_VALID_BIT |
        XR_SPACE_LOCATION_ORIENTATION_TRACKED_BIT | XR_SPACE_LOCATION_POSITION_TRACKED_BIT;
    if (velocity != nullptr) {
      // Velocities are directions, so they are only rotated into the base's axes; the base's
      // position must not enter.
      const XrQuaternionf to_base = conjugate(base_pose->orientation);
      const XrVector3f zero{0, 0, 0};
      velocity->linearVelocity = rotate(to_base, hand ? hand->linear_velocity : zero);
      velocity->angularVelocity = rotate(to_base, hand ? hand->angular_velocity : zero);
      velocity->velocityFlags =
          XR_SPACE_VELOCITY_LINEAR_VALID_BIT | XR_SPACE_VELOCITY_ANGULAR_VALID_BIT;
    }
    return XR_SUCCESS;
  });
}

XrFovf eye_fov(std::uint32_t eye) {
  // Asymmetric, wider towards the nose side's opposite, as real headsets are.
  const XrFovf left{-0.80f, 0.70f, 0.75f, -0.72f};
  // Eye 1 mirrors eye 0: the horizontal angles swap and change sign, giving -0.70 to the left and
  // 0.80 to the right, while up and down stay.
  if (eye == 0) return left;
  return {-left.angleRight, -left.angleLeft, left.angleUp, left.angleDown};
}

XrResult XRAPI_CALL locate_views(XrSession session, const XrViewLocateInfo* info,
                                 XrViewState* view_state, std::uint32_t capacity,
                                 std::uint32_t* count, XrView* views) {
  return call("xrLocateViews", fmt::format("capacity={}", capacity), [&] {
    SessionData* data;
    if (XrResult r = check_session(session, &data); XR_FAILED(r)) return r;
    if (info == nullptr || view_state == nullptr || count == nullptr ||
        info->type != XR_TYPE_VIEW_LOCATE_INFO || view_state->type != XR_TYPE_VIEW_STATE)
      return XR_ERROR_VALIDATION_FAILURE;
    if (info->viewConfigurationType != XR_VIEW_CONFIGURATION_TYPE_PRIMARY_STEREO)
      return XR_ERROR_VIEW_CONFIGURATION_TYPE_UNSUPPORTED;
    if (info->displayTime <= 0) return XR_ERROR_TIME_INVALID;
    const SpaceData* base = find(state().spaces, info->space);
    if (base == nullptr) return XR_ERROR_HANDLE_INVALID;
    *count = 2;
    // The count is already written, so capacity 0 serves as the size query, and capacity 1 fails
    // but still tells the caller that two views are needed.
    if (capacity == 0) return XR_SUCCESS;
    if (capacity < 2) return XR_ERROR_SIZE_INSUFFICIENT;
    const HandPoses* unused = nullptr;
    auto base_pose = pose_in_local(*base, &unused);
    // As in locate_space, an unlocatable base is a success with cleared flags, and the views are
    // left untouched.
    if (!base_pose) {
      view_state->viewStateFlags = 0;
      return XR_SUCCESS;
    }
    const float half_ipd = state().scenario.ipd / 2;
    for (std::uint32_t eye = 0; eye < 2; ++eye) {
      // Each view is checked just before it is filled; view_state is written only after both have
      // passed.
      if (views[eye].type != XR_TYPE_VIEW) return XR_ERROR_VALIDATION_FAILURE;
      // Each eye sits half the distance from the head's centre: an ipd of 0.064 puts them at x =
      // -0.032 and 0.032. The offset is composed inside the head pose, so the eyes turn with the
      // head.
      const XrPosef eye_in_head{{0, 0, 0, 1}, {eye == 0 ? -half_ipd : half_ipd, 0, 0}};
      views[eye].pose = compose(inverse(*base_pose), compose(state().head, eye_in_head));
      views[eye].fov = eye_fov(eye);
    }
    view_state->viewStateFlags =
        XR_VIEW_STATE_ORIENTATION_VALID_BIT | XR_VIEW_STATE_POSITION_VALID_BIT |
        XR_VIEW_STATE_ORIENTATION_TRACKED_BIT | XR_VIEW_STATE_POSITION_TRACKED_BIT;
    return XR_SUCCESS;
  });
}

// Hand tracking.

XrResult XRAPI_CALL create_hand_tracker(XrSession session, const XrHandTrackerCreateInfoEXT* info,
                                        XrHandTrackerEXT* tracker) {
  return call("xrCreateHandTrackerEXT", fmt::format("hand={}", info ? int(info->hand) : -1), [&] {
    SessionData* data;
    if (XrResult r = check_session(session, &data); XR_FAILED(r)) return r;
    // Only left and right pass, which locate_hand_joints relies on: it takes whatever is not left
    // as index 1.
    if (info == nullptr || tracker == nullptr ||
        info->type != XR_TYPE_HAND_TRACKER_CREATE_INFO_EXT ||
        (info->hand != XR_HAND_LEFT_EXT && info->hand != XR_HAND_RIGHT_EXT) ||
        info->handJointSet != XR_HAND_JOINT_SET_DEFAULT_EXT)
      return XR_ERROR_VALIDATION_FAILURE;
    // Checked after the arguments, so a malformed call gets the validation error even when the
    // scenario has no hand tracking.
    if (!state().scenario.hand_tracking) return XR_ERROR_FEATURE_UNSUPPORTED;
    const std::uint64_t handle = new_handle(HandleKind::hand_tracker);
    state().hand_trackers.emplace(handle, HandTrackerData{session, info->hand});
    *tracker = as_handle<XrHandTrackerEXT>(handle);
    return XR_SUCCESS;
  });
}

XrResult XRAPI_CALL destroy_hand_tracker(XrHandTrackerEXT tracker) {
  return call("xrDestroyHandTrackerEXT", "", [&] {
    if (state().hand_trackers.erase(raw(tracker)) == 0) return XR_ERROR_HANDLE_INVALID;
    count_destroyed("XrHandTrackerEXT");
    return XR_SUCCESS;
  });
}

XrResult XRAPI_CALL locate_hand_joints(XrHandTrackerEXT tracker,
                                       const XrHandJointsLocateInfoEXT* info,
                                       XrHandJointLocationsEXT* out) {
  return call("xrLocateHandJointsEXT", "", [&] {
    const HandTrackerData* data = find(state().hand_trackers, tracker);
    if (data == nullptr) return XR_ERROR_HANDLE_INVALID;
    SessionData* session;
    if (XrResult r = check_session(data->session, &session); XR_FAILED(r)) return r;
    if (info == nullptr || out == nullptr || info->type != XR_TYPE_HAND_JOINTS_LOCATE_INFO_EXT ||
        out->type != XR_TYPE_HAND_JOINT_LOCATIONS_EXT ||
        out->jointCount != XR_HAND_JOINT_COUNT_EXT || out->jointLocations == nullptr)
      return XR_ERROR_VALIDATION_FAILURE;
    if (info->time <= 0) return XR_ERROR_TIME_INVALID;
    const SpaceData* base = find(state().spaces, info->baseSpace);
    if (base == nullptr) return XR_ERROR_HANDLE_INVALID;
    // Index 0 is the left hand and 1 the right. The optional is empty while no joints are set for
    // that hand.
    const auto& joints = state().joints[data->hand == XR_HAND_LEFT_EXT ? 0 : 1];
    const HandPoses* unused = nullptr;
    auto base_pose = pose_in_local(*base, &unused);
    // The hand is active only when it has joints and the base can be located. Otherwise the loop
    // clears each joint's flags and leaves the rest of the joint as it was.
    out->isActive = joints && base_pose ? XR_TRUE : XR_FALSE;
    for (std::uint32_t i = 0; i < XR_HAND_JOINT_COUNT_EXT; ++i) {
      XrHandJointLocationEXT& joint = out->jointLocations[i];
      if (!out->isActive) {
        joint.locationFlags = 0;
        continue;
      }
      // Flags and radius are copied as scripted and only the pose is moved, from LOCAL into the
      // base space. The list must hold an entry for each joint index, since the access is not
      // range-checked.
      joint = (*joints)[i];
      joint.pose = compose(inverse(*base_pose), joint.pose);
    }
    return XR_SUCCESS;
  });
}

}  // namespace

// Carries out the fields that the step sets, for all current sessions where the field concerns
// sessions. What a step leaves out keeps its earlier value.
void apply_step(const ScenarioStep& step) {
  State& s = state();
  for (auto& [handle, session] : s.sessions) {
    const auto id = as_handle<XrSession>(handle);
    // Sessions that are not running or are already stopping are passed over, so the application
    // gets no STOPPING event that it could not answer with xrEndSession.
    if (step.session_state == "STOPPING" && session.running &&
        session.state != XR_SESSION_STATE_STOPPING)
      queue_session_state(id, session, XR_SESSION_STATE_STOPPING);
    // A session counts as lost as soon as the step runs, unlike an instance, whose loss takes
    // effect when its event is polled. The flag also keeps a later step from queuing the event
    // again.
    if (step.session_state == "LOSS_PENDING" && !session.lost) {
      queue_session_state(id, session, XR_SESSION_STATE_LOSS_PENDING);
      session.lost = true;
    }
  }
  XrEventDataBuffer event{XR_TYPE_EVENT_DATA_BUFFER};
  // Only the flag is set; no queued event is removed, and the next poll reports the loss.
  if (step.event == "EVENTS_LOST") s.events_lost_pending = true;
  if (step.event == "INSTANCE_LOSS_PENDING") {
    auto* loss = reinterpret_cast<XrEventDataInstanceLossPending*>(&event);
    *loss = {XR_TYPE_EVENT_DATA_INSTANCE_LOSS_PENDING, nullptr, now()};
    push_event(event);
  }
  if (step.event == "UNKNOWN") {
    // A type that event_text has no case for, which lets a scenario send an event the application
    // does not know.
    event.type = static_cast<XrStructureType>(0x7ffe0001);
    push_event(event);
  }
  if (step.event == "VISIBILITY_MASK_CHANGED") {
    // One event for each session, all for view 0. The buffer can be reused because push_event
    // stores a copy.
    for (const auto& [handle, session] : s.sessions) {
      auto* mask = reinterpret_cast<XrEventDataVisibilityMaskChangedKHR*>(&event);
      *mask = {XR_TYPE_EVENT_DATA_VISIBILITY_MASK_CHANGED_KHR, nullptr,
               as_handle<XrSession>(handle), XR_VIEW_CONFIGURATION_TYPE_PRIMARY_STEREO, 0};
      push_event(event);
    }
  }
  if (step.event == "MAIN_SESSION_VISIBILITY_CHANGED") {
    auto* changed = reinterpret_cast<XrEventDataMainSessionVisibilityChangedEXTX*>(&event);
    *changed = {XR_TYPE_EVENT_DATA_MAIN_SESSION_VISIBILITY_CHANGED_EXTX, nullptr,
                step.visible.value_or(XR_TRUE), step.flags.value_or(0)};
    push_event(event);
  }
  // Inputs persist until another step names the same path. A path without a value sets it to 0.
  if (step.input_path) s.inputs[*step.input_path] = step.input_value.value_or(0.0f);
  if (step.head_pose) s.head = pose_from(step.head_pose->data());
  // One scripted pose serves as both grip and aim; the hand's velocities are not touched.
  if (step.left_hand_pose)
    s.hands[0].grip = s.hands[0].aim = pose_from(step.left_hand_pose->data());
  if (step.right_hand_pose)
    s.hands[1].grip = s.hands[1].aim = pose_from(step.right_hand_pose->data());
  if (step.interaction_profile) {
    // The override goes to both hands at once. path_for creates the paths when they are new, so
    // the application need not have used them before.
    for (const char* hand : {"/user/hand/left", "/user/hand/right"})
      s.profile_overrides[path_for(hand)] = path_for(*step.interaction_profile);
  }
}

// Steps run in list order, each once, and the loop stops at the first whose frame is still ahead.
// The list should therefore be sorted: with frames 0, 3, 2 and two frames ended, only the first
// runs, and the last waits behind the 3.
void apply_scenario_steps() {
  State& s = state();
  while (s.next_step < s.scenario.steps.size() &&
         s.scenario.steps[s.next_step].frame <= s.frames_ended)
    apply_step(s.scenario.steps[s.next_step++]);
}

// The functions above have internal linkage and are reached through these pointers. The PFN_ types
// make a wrong signature a compile error. A const at namespace scope is itself internal unless an
// earlier declaration says extern.
const PFN_xrDestroyInstance xrDestroyInstance = destroy_instance;
const PFN_xrCreateSession xrCreateSession = create_session;
const PFN_xrDestroySession xrDestroySession = destroy_session;
const PFN_xrBeginSession xrBeginSession = begin_session;
const PFN_xrEndSession xrEndSession = end_session;
const PFN_xrRequestExitSession xrRequestExitSession = request_exit_session;
const PFN_xrPollEvent xrPollEvent = poll_event;
const PFN_xrEnumerateReferenceSpaces xrEnumerateReferenceSpaces = enumerate_reference_spaces;
const PFN_xrCreateReferenceSpace xrCreateReferenceSpace = create_reference_space;
const PFN_xrGetReferenceSpaceBoundsRect xrGetReferenceSpaceBoundsRect = get_reference_space_bounds;
const PFN_xrCreateActionSpace xrCreateActionSpace = create_action_space;
const PFN_xrLocateSpace xrLocateSpace = locate_space;
const PFN_xrDestroySpace xrDestroySpace = destroy_space;
const PFN_xrLocateViews xrLocateViews = locate_views;
const PFN_xrCreateHandTrackerEXT xrCreateHandTrackerEXT = create_hand_tracker;
const PFN_xrDestroyHandTrackerEXT xrDestroyHandTrackerEXT = destroy_hand_tracker;
const PFN_xrLocateHandJointsEXT xrLocateHandJointsEXT = locate_hand_joints;

}  // namespace oxtr
