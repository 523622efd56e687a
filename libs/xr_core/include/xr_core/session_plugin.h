#pragma once

// The session's place in the frame: the schedule XrFirst that runs before everything else each
// frame with its ordered sets, the four session schedules a runtime binding runs at those
// moments, the session's message queues, the tracking root under which every tracked entity
// hangs, and the render world's copies of the session state and the root's transform.

#include <atomic>
#include <cstdint>
#include <memory>
#include <string_view>

#include "engine/app.h"
#include "engine/query.h"
#include "engine_scene/transform.h"
#include "xr_core/session.h"

namespace xr_core {

inline constexpr engine::ScheduleLabel XrFirst{"XrFirst"};
inline constexpr engine::ScheduleLabel XrSessionCreated{"XrSessionCreated"};
inline constexpr engine::ScheduleLabel XrPreDestroySession{"XrPreDestroySession"};
inline constexpr engine::ScheduleLabel XrPostSessionBegin{"XrPostSessionBegin"};
inline constexpr engine::ScheduleLabel XrPreSessionEnd{"XrPreSessionEnd"};

// The sets of XrFirst, run in this order.
enum class XrFirstSet : std::uint8_t {
  Poll,
  ExitEvents,
  SessionStateUpdateEvents,
  Cleanup,
  FrameLoop
};
engine::SystemSet system_set(XrFirstSet set);
std::string_view debug_name(XrFirstSet set);

// The binding's sets in the render world's Render schedule: HandleEvents then PreRender before
// the engine's asset preparation, PostRender after its drawing and before presentation.
enum class XrRenderWorldSet : std::uint8_t { HandleEvents, PreRender, PostRender };
engine::SystemSet system_set(XrRenderWorldSet set);
std::string_view debug_name(XrRenderWorldSet set);

// The one entity under which tracked XR entities hang.
struct XrTrackingRoot {};
struct TrackingRootRes {
  engine::Entity entity;
};
// The tracking root's global transform, in the main world and the render world.
struct XrRootTransform {
  engine::GlobalTransform transform;
};
// A flag shared by every copy, in both worlds: the session is being destroyed.
struct XrDestroySessionRender {
  std::shared_ptr<std::atomic<bool>> flag = std::make_shared<std::atomic<bool>>(false);
};
// A tracked entity: it becomes a child of the tracking root when it gains this marker.
struct XrTracker {};

// How long an application exit waits for a created session to end.
inline constexpr std::chrono::seconds session_end_limit{3};

void update_root_transform(
    engine::Query<const engine::GlobalTransform&, engine::With<XrTrackingRoot>> roots,
    engine::ResMut<XrRootTransform> root_transform, engine::Local<std::size_t> roots_seen);

struct XrSessionPlugin {
  bool auto_handle = true;

  void build(engine::App& app) const;
  void finish(engine::App& app) const;
};

}  // namespace xr_core
