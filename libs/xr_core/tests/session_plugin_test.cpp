// The session plugin headless and with a render world: schedules and sets, the tracking root,
// the render-world copies, the exit requests and an exit that waits for the session to end.

#include "xr_core/session_plugin.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/engine.h"
#include "engine_scene/transform.h"
#include "engine_scene/visibility.h"
#include "logging_testing/log_capture.h"

namespace xr_core {
namespace {

using engine::App;
using engine::Entity;
using engine::Transform;

// Collects the names of systems in the order they ran.
struct Trace {
  std::vector<std::string> steps;
};

// The set is a template argument, so each instance is a distinct system that records its own set's
// name.
template <XrFirstSet S>
void note(engine::ResMut<Trace> trace) {
  trace->steps.emplace_back(debug_name(S));
}

// Unlike the tests that build their own App, this adds the TransformPlugin, since the tests using
// it follow the root's Transform into a GlobalTransform.
App with_render_world() {
  App app;
  app.insert_sub_app(engine::RenderApp, engine::SubApp::render_world());
  app.add_plugins(engine::TransformPlugin{}, XrSessionPlugin{});
  return app;
}

// Counts what the message store still holds, so call it straight after the update in question.
std::size_t requests_in_last_frame(App& app) {
  return app.world().resource<engine::Messages<XrRequestExitMessage>>().size();
}

// No frame is run first: adding the plugin must already have spawned the root and stored it in
// TrackingRootRes.
TEST(SessionPlugin, SpawnsOneTrackingRootWithIdentityAndInheritedVisibility) {
  App app;
  app.add_plugins(XrSessionPlugin{});
  auto& roots = app.world()
                    .query<Entity, const Transform&, const engine::Visibility&,
                           engine::With<XrTrackingRoot>>();
  ASSERT_EQ(roots.size(), 1u);
  for (auto [entity, transform, visibility] : roots) {
    EXPECT_EQ(app.world().resource<TrackingRootRes>().entity, entity);
    EXPECT_EQ(transform, Transform{});
    EXPECT_EQ(visibility, engine::Visibility::inherited);
  }
}

// Two schedules are filled before the plugin is added. XrFirst is replaced by the plugin, so
// "stale" must not appear, whereas XrSessionCreated keeps its system.
TEST(SessionPlugin, PutsXrFirstFirstWithItsSetsInOrder) {
  App app;
  app.world().schedules().get_or_add(XrFirst).add_systems(
      engine::named("stale", [](engine::ResMut<Trace> t) { t->steps.push_back("stale"); }));
  app.world()
      .schedules()
      .get_or_add(XrSessionCreated)
      .add_systems(
          engine::named("kept", [](engine::ResMut<Trace> t) { t->steps.push_back("kept"); }));
  app.add_plugins(XrSessionPlugin{});
  app.init_resource<Trace>();
  EXPECT_EQ(app.world().resource<engine::FrameOrder>().labels.front(), XrFirst);
  // Registered in the reverse order; the chain of sets orders them.
  app.add_systems(
      XrFirst,
      engine::group(
          engine::fn<note<XrFirstSet::FrameLoop>>.in_set(system_set(XrFirstSet::FrameLoop)),
          engine::fn<note<XrFirstSet::Cleanup>>.in_set(system_set(XrFirstSet::Cleanup)),
          engine::fn<note<XrFirstSet::SessionStateUpdateEvents>>.in_set(
              system_set(XrFirstSet::SessionStateUpdateEvents)),
          engine::fn<note<XrFirstSet::ExitEvents>>.in_set(system_set(XrFirstSet::ExitEvents)),
          engine::fn<note<XrFirstSet::Poll>>.in_set(system_set(XrFirstSet::Poll))));
  // The exact comparison that follows also shows that an ordinary frame does not run
  // XrSessionCreated, as "kept" is absent. That schedule is run by hand afterwards.
  app.update();
  EXPECT_EQ(app.world().resource<Trace>().steps,
            (std::vector<std::string>{"Poll", "ExitEvents", "SessionStateUpdateEvents", "Cleanup",
                                      "FrameLoop"}))
      << "the earlier XrFirst was replaced";
  app.world().run_schedule(XrSessionCreated);
  EXPECT_EQ(app.world().resource<Trace>().steps.back(), "kept");
}

// Available is the state that automatic handling answers with a create request, so one such
// message tells the two settings apart.
TEST(SessionPlugin, AddsAutomaticHandlingOnlyWhenAskedTo) {
  for (bool auto_handle : {false, true}) {
    App app;
    app.add_plugins(XrSessionPlugin{auto_handle});
    app.world().insert_resource(XrState{XrState::Available});
    // The message is what triggers the handling; the resource alone would leave the count at 0 in
    // both rounds.
    app.world().write_message(XrStateChanged{XrState{XrState::Available}});
    app.update();
    EXPECT_EQ(app.world().resource<engine::Messages<XrCreateSessionMessage>>().size(),
              auto_handle ? 1u : 0u);
  }
}

// What decides is whether the entity has children at the moment XrTracker is inserted. The
// hierarchy is therefore built first, and the parents are checked without running a frame.
TEST(SessionPlugin, ATrackerWithoutChildrenGoesUnderTheRoot) {
  App app;
  app.add_plugins(XrSessionPlugin{});
  engine::World& world = app.world();
  const Entity root = world.resource<TrackingRootRes>().entity;
  const Entity other_parent = world.spawn(Transform{});
  const Entity parented = world.spawn(Transform{});
  world.set_parent(parented, other_parent);
  const Entity with_children = world.spawn(Transform{});
  // This entity has a child but no parent. It must stay parentless, which the null Parent below
  // confirms.
  world.set_parent(world.spawn(Transform{}), with_children);
  world.insert(parented, XrTracker{});
  world.insert(with_children, XrTracker{});
  const Entity plain = world.spawn(XrTracker{});
  EXPECT_EQ(world.get<engine::Parent>(plain)->get(), root);
  EXPECT_EQ(world.get<engine::Parent>(parented)->get(), root) << "a parent alone does not keep it";
  EXPECT_EQ(world.get<engine::Parent>(with_children), nullptr);
}

// Without a render world a running session gets a single exit request, where the next test expects
// two.
TEST(SessionPlugin, WithoutARenderWorldHasNoRootTransformAndOneExitRequest) {
  App app;
  app.add_plugins(XrSessionPlugin{});
  app.update();
  EXPECT_FALSE(app.world().has_resource<XrRootTransform>());
  app.world().insert_resource(XrState{XrState::Running});
  app.world().write_message(engine::AppExit::success());
  app.update();
  EXPECT_EQ(requests_in_last_frame(app), 1u);
}

// Running counts as both created and running, Ready only as created, and Available as neither,
// hence 2, 1 and 0 requests. The second request needs a render world as well as a running session.
TEST(SessionPlugin, AnExitWritesTwoRequestsWhileRunningAndOneWhileOnlyCreated) {
  for (auto [tag, expected] : {std::pair{XrState::Running, 2u}, std::pair{XrState::Ready, 1u},
                               std::pair{XrState::Available, 0u}}) {
    App app = with_render_world();
    // A frame without a session comes first, so the requests counted later stem from the exit
    // alone.
    app.update();
    app.world().insert_resource(XrState{tag});
    app.world().write_message(engine::AppExit::success());
    app.update();
    EXPECT_EQ(requests_in_last_frame(app), expected) << int(tag);
  }
}

TEST(SessionPlugin, TheRootsTransformReachesTheRenderWorld) {
  App app = with_render_world();
  app.update();
  engine::World& render = app.sub_app(engine::RenderApp).world();
  EXPECT_EQ(render.resource<XrRootTransform>().transform, engine::GlobalTransform{});
  const Entity root = app.world().resource<TrackingRootRes>().entity;
  // Only the local Transform is written. A single update must compute the global one, store it in
  // XrRootTransform and copy that to the render world; a step out of order would leave the old
  // value for a frame.
  app.world().get<Transform>(root)->translation = {1, 2, 3};
  app.update();
  EXPECT_EQ(app.world().resource<XrRootTransform>().transform.translation(), glm::vec3(1, 2, 3));
  EXPECT_EQ(render.resource<XrRootTransform>().transform.translation(), glm::vec3(1, 2, 3));
}

// With two roots there is no single answer, so the last value, here the identity from the first
// frame, stays in place and the root at x = 5 is not picked up.
TEST(SessionPlugin, TwoRootsKeepTheLastTransformAndWarnWithTheCount) {
  logging::testing::LogCapture log;
  App app = with_render_world();
  app.update();
  app.world().spawn(XrTrackingRoot{}, Transform::from_xyz(5, 0, 0));
  app.update();
  // The second frame with the same two roots must not repeat the warning: one record in total is
  // expected.
  app.update();
  EXPECT_EQ(app.world().resource<XrRootTransform>().transform, engine::GlobalTransform{});
  ASSERT_EQ(log.records().size(), 1u);
  EXPECT_EQ(log.records()[0].text, "2 tracking roots: the root transform keeps its last value");
}

TEST(SessionPlugin, AnUnchangedStateLeavesTheRenderCopyUntouched) {
  App app = with_render_world();
  app.world().insert_resource(XrState{XrState::Idle});
  app.update();
  engine::World& render = app.sub_app(engine::RenderApp).world();
  ASSERT_EQ(render.resource<XrState>(), XrState{XrState::Idle});
  // Writes a marker straight into the render copy. Had the unchanged Idle been copied again, the
  // marker would be gone after the next frame.
  render.resource_mut<XrState>() = XrState{XrState::Ready};
  app.update();
  EXPECT_EQ(render.resource<XrState>(), XrState{XrState::Ready}) << "not copied again";
  // Mutable access counts as a change, so this time the copy is made and Running replaces the
  // marker.
  app.world().resource_mut<XrState>() = XrState{XrState::Running};
  app.update();
  EXPECT_EQ(render.resource<XrState>(), XrState{XrState::Running});
}

// Copying the resource copies a handle to one flag, not the flag's value, so a store through the
// copy shows up in the original.
TEST(SessionPlugin, TheDestroyFlagIsSharedByBothWorlds) {
  App app = with_render_world();
  XrDestroySessionRender copy = app.world().resource<XrDestroySessionRender>();
  copy.flag->store(true);
  EXPECT_TRUE(app.world().resource<XrDestroySessionRender>().flag->load());
}

// A stand-in for a runtime binding: asked to end, it walks the session to Available after a few
// frames.
struct StandInBinding {
  // The end comes this many frames after the request was seen; -1 in requested_at means no request
  // yet, and frame counts from 1.
  int frames_to_end = 3;
  int requested_at = -1;
  int frame = 0;
};

// Remembers the frame of the first request and sets Available once frames_to_end frames have
// passed. Later requests do not restart the count, because requested_at is written only while
// negative.
void stand_in_binding(engine::MessageReader<XrRequestExitMessage> requests,
                      engine::ResMut<StandInBinding> binding, engine::ResMut<XrState> state) {
  ++binding->frame;
  if (!requests.is_empty() && binding->requested_at < 0) binding->requested_at = binding->frame;
  // Marks the messages as read, so is_empty() reports only newer ones in the next frame.
  requests.clear();
  if (binding->requested_at >= 0 &&
      binding->frame - binding->requested_at >= binding->frames_to_end)
    *state = XrState{XrState::Available};
}

// Traced: the exit is written in frame 1, the binding sees the request in frame 2, and in frame 5
// the difference 5 - 2 = 3 sets Available. Only then may run() return.
TEST(SessionPlugin, AnExitWithASessionRunsFramesUntilTheBindingSetsAvailable) {
  App app;
  app.add_plugins(XrSessionPlugin{});
  app.insert_resource(XrState{XrState::Running}).init_resource<StandInBinding>();
  app.add_systems(engine::Update, engine::fn<stand_in_binding>);
  app.add_systems(engine::Update,
                  engine::named("exit at once", [](engine::MessageWriter<engine::AppExit> exit,
                                                   engine::Local<bool> done) {
                    // Writes the exit in the first frame only; the local flag outlives the call.
                    if (!*done) exit.write(engine::AppExit::success());
                    *done = true;
                  }));
  // A zero interval runs frames back to back, with no waiting in the test.
  app.set_runner(engine::HeadlessRunner{.frame_interval = std::chrono::nanoseconds(0)});
  EXPECT_EQ(app.run(), engine::AppExit::success());
  const StandInBinding& binding = app.world().resource<StandInBinding>();
  EXPECT_EQ(binding.requested_at, 2) << "the frame after the exit asked the runtime";
  EXPECT_EQ(app.world().resource<XrState>(), XrState{XrState::Available});
  // The run stops in the very frame that set Available: 2 + 3 = 5, with no extra frame after it.
  EXPECT_EQ(binding.frame, binding.requested_at + binding.frames_to_end);
}

}  // namespace
}  // namespace xr_core
