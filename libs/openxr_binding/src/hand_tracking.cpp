/*
 * Creates hand trackers through XR_EXT_hand_tracking and copies the located joints into bone
 * entities. At startup the plugin installs spawn_oxr_hand_tracker as the executor for the engine's
 * spawn command, and with default_hands set it spawns a left and a right hand with each session
 * and removes them before the session goes. While a session runs, locate_hands asks the runtime
 * for the joints of every tracker and writes pose, radius, flags and, where wanted, velocity. When
 * a hand cannot be located, its bones keep their last pose but lose their flags.
 */
#include "openxr_binding/hand_tracking.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <expected>
#include <string>

#include "engine/condition.h"
#include "engine/error.h"
#include "finite_location.h"
#include "log_target.h"
#include "openxr_binding/events_plugin.h"
#include "xr_core/session_plugin.h"

namespace openxr_binding {
namespace {

using JointItem = HandJointQuery::Item;

template <class Side>
xr_core::XrHandBoneEntities spawn_default_bones(engine::Commands& commands) {
  xr_core::XrHandBoneEntities bones;
  for (std::size_t joint = 0; joint < xr_core::hand_bone_count; ++joint) {
    // The bone entity at index n carries the HandBone with value n, so this list and the runtime's
    // joint arrays have the same order.
    bones.bones[joint] = commands
                             .spawn(static_cast<xr_core::HandBone>(joint), DefaultHandBone{},
                                    Side{}, OxrSpaceLocationFlags{})
                             .id();
  }
  return bones;
}

// Clears only the flags, both the raw ones and the engine's. Transform, radius and velocity values
// stay as last written, so readers have to check the flags before using them.
void mark_untracked(const xr_core::XrHandBoneEntities& bones, const HandJointQuery& joints) {
  for (const engine::Entity bone : bones.bones) {
    auto joint = joints.get(bone);
    // A bone that is gone or lacks the components is passed over, so the others are still cleared.
    if (!joint) continue;
    auto& [kind, radius, transform, raw, flags, velocity, raw_velocity, velocity_flags] = *joint;
    raw.flags = 0;
    flags = {};
    if (raw_velocity != nullptr) raw_velocity->flags = 0;
    if (velocity_flags != nullptr) *velocity_flags = {};
  }
}

// All 26 joints for writing, or why they cannot all be had.
std::expected<std::array<std::optional<JointItem>, xr_core::hand_bone_count>, std::string>
fetch_joints(const xr_core::XrHandBoneEntities& bones, const HandJointQuery& joints) {
  std::array<std::optional<JointItem>, xr_core::hand_bone_count> fetched;
  for (std::size_t i = 0; i < bones.bones.size(); ++i) {
    const engine::Entity bone = bones.bones[i];
    // Searches the entries before i for the same entity. A repeat would give two items that write
    // to the same components, so the whole list is turned down.
    if (std::find(bones.bones.begin(), bones.bones.begin() + i, bone) != bones.bones.begin() + i) {
      return std::unexpected("the entity " + engine::to_string(bone) + " is listed twice");
    }
    auto joint = joints.get(bone);
    if (!joint) {
      return std::unexpected("the entity " + engine::to_string(bone) +
                             " does not exist or does not match the query");
    }
    fetched[i].emplace(*joint);
  }
  return fetched;
}

void write_joint(JointItem& joint, const XrHandJointLocationEXT& located,
                 const XrHandJointVelocityEXT* velocities) {
  auto& [kind, radius, transform, raw, flags, velocity, raw_velocity, velocity_flags] = joint;
  if (velocity != nullptr) {
    if (velocities == nullptr) {
      oxr_log().error(
          "somehow got a hand bone with an XrVelocity component, but there are no velocities");
      // Leaves before anything is written, so this joint keeps its previous pose and flags for the
      // frame.
      return;
    }
    if (raw_velocity == nullptr || velocity_flags == nullptr) {
      oxr_log().error(
          "somehow got a hand bone with an XrVelocity component, but without velocity flags");
      return;
    }
    // The runtime's array is ordered by joint, so the bone's kind is the index.
    const XrHandJointVelocityEXT& v = velocities[static_cast<std::size_t>(kind)];
    // Repacked as a space velocity because write_space_velocity takes that type; the fields are
    // the same.
    XrSpaceVelocity as_space{XR_TYPE_SPACE_VELOCITY};
    as_space.velocityFlags = v.velocityFlags;
    as_space.linearVelocity = v.linearVelocity;
    as_space.angularVelocity = v.angularVelocity;
    write_space_velocity(as_space, *velocity, *raw_velocity, *velocity_flags);
  }
  // A radius that is NaN or infinite is dropped and the previous one stays.
  if (std::isfinite(located.radius)) radius.radius = located.radius;
  const XrSpaceLocationFlags valid = finite_location_flags(located.locationFlags, located.pose);
  // Valid is enough to move the bone, even if the runtime is only inferring the position. The
  // engine's flags below are stricter and need the tracked bit too.
  if (valid & XR_SPACE_LOCATION_POSITION_VALID_BIT) {
    const XrVector3f& p = located.pose.position;
    transform.translation = {p.x, p.y, p.z};
  }
  if (valid & XR_SPACE_LOCATION_ORIENTATION_VALID_BIT) {
    const XrQuaternionf& q = located.pose.orientation;
    // glm's constructor takes w first, whereas OpenXR stores it last.
    transform.rotation = glm::quat(q.w, q.x, q.y, q.z);
  }
  raw.flags = valid;
  flags = tracked_flags(valid);
}

// Whether the runtime's system can track hands, asked of it once a world
// (XrSystemHandTrackingPropertiesEXT); a system that cannot is logged that once.
struct OxrSystemTracksHands {
  bool supported = false;
};

bool system_tracks_hands(engine::World& world, const InstanceHandle& instance) {
  // The stored answer, yes or no, ends the function here, so the query and its warning happen
  // once.
  if (const auto* known = world.get_resource<OxrSystemTracksHands>()) return known->supported;
  const OxrSystemId* system = world.get_resource<OxrSystemId>();
  XrSystemHandTrackingPropertiesEXT hands{XR_TYPE_SYSTEM_HAND_TRACKING_PROPERTIES_EXT};
  XrSystemProperties properties{XR_TYPE_SYSTEM_PROPERTIES};
  // Chained so that the runtime fills in the hand tracking answer along with the general
  // properties.
  properties.next = &hands;
  // A missing system id is given an error code of its own, so it takes the same path as a failed
  // query.
  const XrResult result = system == nullptr ? XR_ERROR_SYSTEM_INVALID
                                            : instance.fp().get_system_properties(
                                                  instance.handle(), system->id, &properties);
  const bool supported = XR_SUCCEEDED(result) && hands.supportsHandTracking == XR_TRUE;
  if (XR_FAILED(result)) {
    oxr_log().warn("Unable to read whether the system tracks hands: {}; no hand trackers",
                   xr_result_description(result));
  } else if (!supported) {
    oxr_log().warn("The system does not support hand tracking; no hand trackers");
  }
  // A failed query is stored as false as well, so it is not tried again while this resource
  // exists.
  world.insert_resource(OxrSystemTracksHands{supported});
  return supported;
}

}  // namespace

// The handle holds on to its session, so the session still exists when the tracker is destroyed.
OxrHandTrackerHandle::~OxrHandTrackerHandle() {
  (void)session_->instance()->fp().destroy_hand_tracker(tracker_);
}

void set_spawn_executor(engine::Commands commands) {
  commands.insert_resource(xr_core::SpawnHandTrackerCommandExecutor(spawn_oxr_hand_tracker));
}

void spawn_oxr_hand_tracker(engine::World& world, engine::Entity tracker, xr_core::HandSide side) {
  const OxrSession* session = world.get_resource<OxrSession>();
  if (session == nullptr) {
    oxr_log().error("unable to get session while creating hand tracker");
    return;
  }
  oxr_log().debug("spawning hand");
  const InstanceHandle& instance = *session->session->instance();
  const OxrDispatch& fp = instance.fp();
  // The system is asked only if the extension's function was loaded. Without it the code goes on
  // to the warning about the missing extension, which names the real cause.
  if (fp.create_hand_tracker != nullptr && !system_tracks_hands(world, instance)) return;
  XrHandTrackerCreateInfoEXT info{XR_TYPE_HAND_TRACKER_CREATE_INFO_EXT};
  info.hand = side == xr_core::HandSide::Left ? XR_HAND_LEFT_EXT : XR_HAND_RIGHT_EXT;
  info.handJointSet = XR_HAND_JOINT_SET_DEFAULT_EXT;
  XrHandTrackerEXT handle = XR_NULL_HANDLE;
  // A null function pointer is turned into the code a runtime would return for a missing
  // extension, so both cases share one branch.
  const XrResult result = fp.create_hand_tracker == nullptr
                              ? XR_ERROR_EXTENSION_NOT_PRESENT
                              : fp.create_hand_tracker(session->session->handle(), &info, &handle);
  if (result == XR_ERROR_EXTENSION_NOT_PRESENT) {
    oxr_log().warn("Handtracking Extension not loaded, Unable to create Handtracker!");
    return;
  }
  if (XR_FAILED(result)) {
    oxr_log().warn("Error while creating Handtracker: {}", xr_result_description(result));
    return;
  }
  // The entity gets its tracker component only after success, so a failed creation leaves it
  // without one and locate_hands does not need to test for a null handle.
  world.insert(tracker,
               OxrHandTracker{std::make_shared<OxrHandTrackerHandle>(session->session, handle)});
}

// The bones come first because the spawn request for a tracker carries the list of their entities.
void spawn_default_hands(engine::Commands commands) {
  oxr_log().debug("spawning default hands");
  const auto left = spawn_default_bones<xr_core::LeftHand>(commands);
  const auto right = spawn_default_bones<xr_core::RightHand>(commands);
  xr_core::spawn_hand_tracker(commands, xr_core::SpawnHandTracker::with(
                                            left, xr_core::HandSide::Left, DefaultHandTracker{}));
  xr_core::spawn_hand_tracker(commands, xr_core::SpawnHandTracker::with(
                                            right, xr_core::HandSide::Right, DefaultHandTracker{}));
}

// Goes by the DefaultHandTracker and DefaultHandBone markers, so hands the application made itself
// without them are left alone.
void clean_up_default_hands(
    engine::Commands commands,
    engine::Query<engine::Entity, engine::With<DefaultHandTracker>> trackers,
    engine::Query<engine::Entity, engine::With<DefaultHandBone>> bones) {
  const auto remove = [&](engine::Entity entity) {
    oxr_log().debug("removing default hand entity");
    commands.entity(entity).despawn();
  };
  for (const engine::Entity entity : trackers)
    remove(entity);
  for (const engine::Entity entity : bones)
    remove(entity);
}

void locate_hands(std::optional<engine::Res<xr_core::XrPrimaryReferenceSpace>> primary,
                  engine::Res<OxrFrameState> frame, engine::Res<OxrSession> session,
                  std::optional<engine::Res<Pipelined>> pipelined, HandTrackerQuery trackers,
                  HandJointQuery joints) {
  if (!primary) return;  // no reference space: nothing can be located
  const OxrDispatch& fp = session->session->instance()->fp();
  // With pipelining the frame being simulated is shown one period later. If the display time is t
  // and the period 11 ms, the joints are predicted for t + 11 ms.
  const XrTime time =
      frame->predicted_display_time + (pipelined ? frame->predicted_display_period : XrDuration{0});
  for (auto [tracker, reference, bones] : trackers) {
    if (fp.locate_hand_joints == nullptr) {
      engine::fatal("Somehow created HandTracker without XR_EXT_hand_tracking being enabled");
    }
    // One bone with a velocity component is enough to request velocities for the hand; element 5
    // of the item is that optional component.
    const bool want_velocities = std::ranges::any_of(bones.bones, [&](engine::Entity bone) {
      auto joint = joints.get(bone);
      return joint && std::get<5>(*joint) != nullptr;
    });
    // A tracker with a reference space of its own is located in that space, the others in the
    // primary one.
    const xr_core::XrSpace base = reference ? reference->space : (*primary)->space.space;
    XrHandJointsLocateInfoEXT info{XR_TYPE_HAND_JOINTS_LOCATE_INFO_EXT};
    info.baseSpace = reinterpret_cast<XrSpace>(base.as_raw());
    info.time = time;
    std::array<XrHandJointLocationEXT, XR_HAND_JOINT_COUNT_EXT> located{};
    std::array<XrHandJointVelocityEXT, XR_HAND_JOINT_COUNT_EXT> velocities{};
    XrHandJointVelocitiesEXT velocity_list{XR_TYPE_HAND_JOINT_VELOCITIES_EXT};
    velocity_list.jointCount = XR_HAND_JOINT_COUNT_EXT;
    velocity_list.jointVelocities = velocities.data();
    XrHandJointLocationsEXT locations{XR_TYPE_HAND_JOINT_LOCATIONS_EXT};
    // Both arrays live on this stack frame and the runtime fills them during the call. Leaving the
    // velocity list out spares it that work.
    locations.next = want_velocities ? &velocity_list : nullptr;
    locations.jointCount = XR_HAND_JOINT_COUNT_EXT;
    locations.jointLocations = located.data();
    const XrResult result = fp.locate_hand_joints(tracker.tracker->handle(), &info, &locations);
    if (result == XR_ERROR_EXTENSION_NOT_PRESENT) {
      oxr_log().error("HandTracking Extension not loaded");
      mark_untracked(bones, joints);
      continue;
    }
    if (XR_FAILED(result)) {
      oxr_log().warn("Error while locating hand joints: {}", xr_result_description(result));
      mark_untracked(bones, joints);
      continue;
    }
    // The call can succeed while the hand is out of view or not tracked at all; the joint data is
    // then not to be used.
    if (!locations.isActive) {
      mark_untracked(bones, joints);
      continue;
    }
    // All bones are fetched and checked before the first write, so a bad list never leaves a hand
    // with some joints from this frame and some from an earlier one.
    auto fetched = fetch_joints(bones, joints);
    if (!fetched) {
      oxr_log().warn("unable to get entities, {}", fetched.error());
      continue;
    }
    for (auto& joint : *fetched) {
      // Picks the location by the bone's kind and not by its place in the list, so a tracker may
      // list its bones in another order.
      const auto kind = static_cast<std::size_t>(std::get<0>(*joint));
      write_joint(*joint, located[kind], want_velocities ? velocities.data() : nullptr);
    }
  }
}

void HandTrackingPlugin::build(engine::App& app) const {
  // Placed in XrSpaceSyncSet, so the bones are updated before Update systems read them, and it is
  // skipped unless a session is running.
  app.add_systems(
      engine::PreUpdate,
      engine::fn<locate_hands>.in_set(xr_core::XrSpaceSyncSet).run_if(engine::fn<openxr_session_running>));
  if (default_hands) {
    app.add_systems(xr_core::XrSessionCreated, engine::fn<spawn_default_hands>);
    app.add_systems(xr_core::XrPreDestroySession, engine::fn<clean_up_default_hands>);
  }
  // Without OpenXR the executor is not replaced, which leaves hand spawning to whatever else
  // provides one.
  app.add_systems(engine::Startup,
                  engine::fn<set_spawn_executor>.run_if(engine::fn<openxr_session_available>));
}

}  // namespace openxr_binding
