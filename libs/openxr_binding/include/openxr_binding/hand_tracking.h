#pragma once

// Tracked hands over XR_EXT_hand_tracking: the XR core's hand trackers get a runtime tracker
// each (`spawn_oxr_hand_tracker`, installed as its executor), every running frame the 26 joints
// of each tracked hand are located into their entities (`locate_hands`), and with
// `default_hands` a pair of hands is spawned with every session and removed before its end.

#include <memory>
#include <optional>

#include "engine/app.h"
#include "engine/commands.h"
#include "engine/query.h"
#include "engine_scene/transform.h"
#include "openxr_binding/render_plugin.h"
#include "openxr_binding/session_systems.h"
#include "openxr_binding/spaces.h"
#include "xr_core/hands.h"
#include "xr_core/spaces.h"

namespace openxr_binding {

// One runtime hand tracker, destroyed with its last holder; it keeps its session alive.
class OxrHandTrackerHandle {
 public:
  OxrHandTrackerHandle(std::shared_ptr<SessionHandle> session, XrHandTrackerEXT tracker)
      : session_(std::move(session)), tracker_(tracker) {}
  OxrHandTrackerHandle(const OxrHandTrackerHandle&) = delete;
  OxrHandTrackerHandle& operator=(const OxrHandTrackerHandle&) = delete;
  ~OxrHandTrackerHandle();
  XrHandTrackerEXT handle() const { return tracker_; }
  const std::shared_ptr<SessionHandle>& session() const { return session_; }

 private:
  std::shared_ptr<SessionHandle> session_;
  XrHandTrackerEXT tracker_;
};

struct OxrHandTracker {
  std::shared_ptr<OxrHandTrackerHandle> tracker;
};
// Markers of the hands spawned with a session.
struct DefaultHandTracker {};
struct DefaultHandBone {};

void set_spawn_executor(engine::Commands commands);
// The executor: a tracker of the runtime for the tracker entity; a refusal is logged and the
// entity stays untracked.
void spawn_oxr_hand_tracker(engine::World& world, engine::Entity tracker, xr_core::HandSide side);
void spawn_default_hands(engine::Commands commands);
void clean_up_default_hands(
    engine::Commands commands,
    engine::Query<engine::Entity, engine::With<DefaultHandTracker>> trackers,
    engine::Query<engine::Entity, engine::With<DefaultHandBone>> bones);

using HandTrackerQuery = engine::Query<const OxrHandTracker&, const xr_core::XrReferenceSpace*,
                                       const xr_core::XrHandBoneEntities&>;
using HandJointQuery =
    engine::Query<const xr_core::HandBone&, xr_core::XrHandBoneRadius&, engine::Transform&,
                  OxrSpaceLocationFlags&, xr_core::XrSpaceLocationFlags&, xr_core::XrVelocity*,
                  OxrSpaceVelocityFlags*, xr_core::XrSpaceVelocityFlags*>;

// One xrLocateHandJointsEXT a tracked hand; an inactive or refused hand is marked untracked (its
// transforms kept), a joint whose numbers are not finite keeps its values and counts as
// untracked.
void locate_hands(std::optional<engine::Res<xr_core::XrPrimaryReferenceSpace>> primary,
                  engine::Res<OxrFrameState> frame, engine::Res<OxrSession> session,
                  std::optional<engine::Res<Pipelined>> pipelined, HandTrackerQuery trackers,
                  HandJointQuery joints);

struct HandTrackingPlugin {
  bool default_hands = true;
  void build(engine::App& app) const;
};

}  // namespace openxr_binding
