/*
 * Wires the XR session into the app. build sets up the main world: the XrFirst schedule at the
 * head of the frame, the messages, the tracking root and the hook that hangs tracked entities
 * under it. finish adds what depends on the render sub-app. On an application exit, a system in
 * XrFirst asks the binding to end the session, while SessionEndHold keeps the application waiting
 * until the session is gone or the limit has passed. XrState is only read here.
 */
#include "xr_core/session_plugin.h"

#include <chrono>
#include <optional>

#include "engine/sub_app.h"
#include "engine_scene/visibility.h"
#include "log_target.h"
#include "xr_core/hands.h"
#include "xr_core/spaces.h"

namespace xr_core {
namespace {

// These arrays are indexed by the enumerator's value, so a change to either enum must be made here
// at the same position. The labels carry the enum's name as a prefix, which keeps the sets of the
// two enums apart.
constexpr std::string_view first_set_names[] = {"Poll", "ExitEvents", "SessionStateUpdateEvents",
                                                "Cleanup", "FrameLoop"};
constexpr std::string_view first_set_labels[] = {"XrFirstSet::Poll", "XrFirstSet::ExitEvents",
                                                 "XrFirstSet::SessionStateUpdateEvents",
                                                 "XrFirstSet::Cleanup", "XrFirstSet::FrameLoop"};
constexpr std::string_view render_set_names[] = {"HandleEvents", "PreRender", "PostRender"};
constexpr std::string_view render_set_labels[] = {"XrRenderWorldSet::HandleEvents",
                                                  "XrRenderWorldSet::PreRender",
                                                  "XrRenderWorldSet::PostRender"};

// An entity that gains XrTracker and has no children of its own goes under the tracking root.
void attach_to_tracking_root(engine::World& world, engine::Entity entity) {
  if (world.has<engine::Children>(entity)) return;
  const TrackingRootRes* root = world.get_resource<TrackingRootRes>();
  // The hook runs when the marker is added, so an entity marked before the root exists is not
  // attached.
  if (root == nullptr) return;
  // The parent is set only when the deferred work is applied. Code that needs it sooner must call
  // apply_deferred, as SpawnHandTracker::apply does.
  world.deferred().push("attach to the tracking root",
                        [entity, parent = root->entity](engine::World& w) -> engine::Result<> {
                          w.set_parent(entity, parent);
                          return {};
                        });
}

void register_session_components(engine::World& world) {
  world.register_required_component<XrTrackingRoot, engine::Transform>();
  world.register_required_component<XrTrackingRoot, engine::Visibility>(
      engine::Visibility::inherited);
  world.set_component_hook<XrTracker>(engine::HookKind::on_add, attach_to_tracking_root);
}

// Holds an application exit back while a session exists, at most session_end_limit.
struct SessionEndHold {
  // Held by pointer so that copies of this object share one start time and the const call operator
  // can set it.
  std::shared_ptr<std::optional<std::chrono::steady_clock::time_point>> since =
      std::make_shared<std::optional<std::chrono::steady_clock::time_point>>();

  bool operator()(engine::World& world) const {
    const XrState* state = world.get_resource<XrState>();
    // Up to Available there is no session to wait for.
    if (state == nullptr || state->state <= XrState::Available) return false;
    const auto now = std::chrono::steady_clock::now();
    // The first call that finds a session starts the clock. With a limit of 3 s, a call 2.9 s
    // later still holds the exit, and one at 3 s logs the warning and lets it go.
    if (!*since) *since = now;
    if (now - **since < session_end_limit) return true;
    xr_log().warn("XR session did not end in time");
    return false;
  }
};

}  // namespace

engine::SystemSet system_set(XrFirstSet set) {
  return engine::SystemSet{first_set_labels[static_cast<int>(set)]};
}
std::string_view debug_name(XrFirstSet set) {
  return first_set_names[static_cast<int>(set)];
}
engine::SystemSet system_set(XrRenderWorldSet set) {
  return engine::SystemSet{render_set_labels[static_cast<int>(set)]};
}
std::string_view debug_name(XrRenderWorldSet set) {
  return render_set_names[static_cast<int>(set)];
}

void update_root_transform(
    engine::Query<const engine::GlobalTransform&, engine::With<XrTrackingRoot>> roots,
    engine::ResMut<XrRootTransform> root_transform, engine::Local<std::size_t> roots_seen) {
  const std::size_t count = roots.size();
  // Warns when the count changes, not every frame: counts of 2, 2, 3 in successive runs give two
  // warnings.
  if (count > 1 && count != *roots_seen)
    xr_log().warn("{} tracking roots: the root transform keeps its last value", count);
  *roots_seen = count;
  // With no root or several, the last transform stays.
  if (count != 1) return;
  for (const engine::GlobalTransform& transform : roots)
    root_transform->transform = transform;
}

void XrSessionPlugin::build(engine::App& app) const {
  engine::World& world = app.world();
  world.init_resource<XrDestroySessionRender>();
  world.schedules().replace(XrFirst);
  app.add_message<XrCreateSessionMessage>()
      .add_message<XrDestroySessionMessage>()
      .add_message<XrBeginSessionMessage>()
      .add_message<XrEndSessionMessage>()
      .add_message<XrRequestExitMessage>()
      .add_message<XrStateChanged>()
      .add_message<XrSessionCreatedMessage>()
      .add_message<XrSessionDestroyedMessage>();
  // These schedules are only added here; the runtime binding decides when to run them.
  for (const engine::ScheduleLabel& label :
       {XrSessionCreated, XrPreDestroySession, XrPostSessionBegin, XrPreSessionEnd})
    app.add_schedule(label);
  // The chain puts an exit request written in ExitEvents ahead of the systems in
  // SessionStateUpdateEvents within the same frame.
  app.configure_sets(
      XrFirst, engine::chain(system_set(XrFirstSet::Poll), system_set(XrFirstSet::ExitEvents),
                             system_set(XrFirstSet::SessionStateUpdateEvents),
                             system_set(XrFirstSet::Cleanup), system_set(XrFirstSet::FrameLoop)));
  // Both conditions must hold, so an exit without a created session sends no request.
  app.add_systems(XrFirst, engine::fn<exits_session_on_app_exit>
                               .in_set(system_set(XrFirstSet::ExitEvents))
                               .run_if(engine::on_message<engine::AppExit>())
                               .run_if(engine::fn<session_created>));
  // Registration comes before the spawn below: the root is spawned with its marker alone and gets
  // Transform and Visibility from these requirements.
  register_session_components(world);
  register_space_components(world);
  register_hand_components(world);
  const engine::Entity root = world.spawn(XrTrackingRoot{});
  // attach_to_tracking_root finds the root through this resource.
  world.insert_resource(TrackingRootRes{root});
  auto& order = world.resource_mut<engine::FrameOrder>().labels;
  // At the front, XrFirst runs before every label already in the order; a label put at the front
  // later would run ahead of it.
  order.insert(order.begin(), XrFirst);
  // With auto_handle off, nothing here writes the create, begin, end and destroy requests, so
  // other code has to.
  if (auto_handle) app.add_systems(engine::PreUpdate, engine::fn<auto_handle_session>);
  world.init_resource<engine::ExitHolds>().holds.emplace_back(SessionEndHold{});
}

void XrSessionPlugin::finish(engine::App& app) const {
  engine::SubApp* render = app.get_sub_app(engine::RenderApp);
  if (render == nullptr) return;
  engine::extract_resource<XrState>(*render);
  engine::extract_resource<XrRootTransform>(*render);
  // update_root_transform takes this resource as ResMut, so it must exist before the system first
  // runs.
  app.init_resource<XrRootTransform>();
  // Before propagation, the root's GlobalTransform would still be that of the previous frame.
  app.add_systems(engine::PostUpdate,
                  engine::fn<update_root_transform>.after(engine::TransformPropagate));
  app.add_systems(
      XrFirst,
      engine::fn<exits_session_on_app_exit>.before(system_set(XrFirstSet::ExitEvents)).run_if(engine::and_(engine::on_message<engine::AppExit>(), engine::fn<session_running>)));
  // The render world has its own schedule under this label, separate from the one build adds to
  // the main world.
  render->add_schedule(XrPreDestroySession);
  render->configure_sets(engine::Render, engine::chain(system_set(XrRenderWorldSet::HandleEvents),
                                                       system_set(XrRenderWorldSet::PreRender)));
  // Together with the chain above, this also puts HandleEvents before the asset preparation.
  render->configure_sets(engine::Render,
                         system_set(XrRenderWorldSet::PreRender).before(engine::PrepareAssets));
  render->configure_sets(
      engine::Render,
      system_set(XrRenderWorldSet::PostRender).after(engine::Draw).before(engine::Present));
}

}  // namespace xr_core
