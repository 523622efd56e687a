// The engine's event drain against the test runtime: session-state events become XrState and
// XrStateChanged, each event passes every handler in order.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <stdexcept>

#include "engine/app.h"
#include "logging_testing/log_capture.h"
#include "openxr_binding/events_plugin.h"
#include "openxr_binding/frame.h"
#include "openxr_binding/init.h"
#include "openxr_binding/session_systems.h"
#include "openxr_binding/swapchain.h"
#include "test_runtime.h"
#include "xr_core/session_plugin.h"

namespace openxr_binding {
namespace {

using ::testing::ElementsAre;
using xr_core::XrState;

// Which handler saw which event type, in order.
struct Seen {
  // Pairs of a handler's number and the event's type, appended in the order in which the handlers
  // ran.
  std::vector<std::pair<int, std::int32_t>> runs;
};

// The number makes each instance a separate system and marks its entries in the record, so several
// could be registered side by side.
template <int N>
void note_event(engine::In<OxrEventIn> event, engine::ResMut<Seen> seen) {
  seen->runs.emplace_back(N, static_cast<std::int32_t>(event->event.type));
}

// The body is empty because the failure comes from the parameter: the handler list cannot be
// fetched while events are being handed out, so the system cannot run.
void fails_always(engine::In<OxrEventIn>, engine::Res<OxrEventHandlers>) {}

// Puts a failing handler last in the list and checks that the events still have their full effect
// and that the list survives the drain.
TEST(RuntimeEvents, SessionStatesReachXrStateThroughEveryHandlerInOrder) {
  OxrInitRequest request;
  request.app_info = {"TarnXR", {0, 0, 1}};
  auto xr = init_openxr(request);
  ASSERT_TRUE(xr) << error_text(xr.error());

  // Starts after the runtime has been set up, so the lines from that step are not captured.
  logging::testing::LogCapture log;
  engine::App app;
  app.add_plugins(xr_core::XrSessionPlugin{false});
  app.init_resource<Seen>();
  // Registration order is running order: the state handler comes first, then the recorder, then
  // the one that fails.
  register_event_handler(app, engine::fn<handle_events>);
  register_event_handler(app, engine::fn<note_event<2>>);
  // Reads the handler list, which is away while events are handed out: fails every time.
  register_event_handler(app, engine::fn<fails_always>);
  app.add_plugins(OxrEventsPlugin{});
  // The world has no instance resource yet, so the drain must do nothing rather than fail.
  app.update();
  EXPECT_TRUE(app.world().resource<Seen>().runs.empty()) << "no instance, no polling";

  app.world().insert_resource(xr->instance);
  app.world().insert_resource(XrState{XrState::Available});
  // Creating the session makes the runtime queue its first state changes, idle and ready, for the
  // next drain.
  auto objects = create_session_objects(xr->instance, xr->system, xr->graphics.session, {},
                                        OxrSessionConfig{});
  ASSERT_TRUE(objects) << error_text(objects.error());
  // One update must drain the whole queue, since both state changes are expected after it.
  app.update();

  EXPECT_EQ(app.world().resource<XrState>(), XrState{XrState::Ready});
  const auto& changes = app.world().resource<engine::Messages<xr_core::XrStateChanged>>();
  std::vector<XrState::Tag> announced;
  // Reading from cursor 0 gives the messages from the oldest one still held, so the intermediate
  // idle state is seen although the resource already says ready.
  std::uint64_t cursor = 0;
  for (const auto& change : changes.read(cursor))
    announced.push_back(change.state.state);
  EXPECT_THAT(announced, ElementsAre(XrState::Idle, XrState::Ready));
  // Two events give two entries from handler 2. The state handler before it does not consume an
  // event.
  EXPECT_THAT(app.world().resource<Seen>().runs,
              ElementsAre(std::pair{2, XR_TYPE_EVENT_DATA_SESSION_STATE_CHANGED},
                          std::pair{2, XR_TYPE_EVENT_DATA_SESSION_STATE_CHANGED}));
  const auto lines = log.texts("openxr_binding");
  EXPECT_EQ(std::ranges::count(lines, "entered XR state IDLE"), 1);
  EXPECT_EQ(std::ranges::count(lines, "entered XR state READY"), 1);
  // The failing handler is tried for each of the two events, and each failure is logged on its
  // own.
  EXPECT_EQ(
      std::ranges::count_if(lines,
                            [](const std::string& line) {
                              return line.starts_with("error when running oxr event handler: ");
                            }),
      2);
  // The list is taken out of the world during the drain, so it has to be put back with all three
  // handlers, the failing one included.
  EXPECT_TRUE(app.world().has_resource<OxrEventHandlers>());
  EXPECT_EQ(app.world().resource<OxrEventHandlers>().handlers.size(), 3u);
}

// An engine with the event drain and the session requests over a created session.
struct SessionEngine {
  // Members are destroyed in reverse order: the app with its copies of the handles goes first,
  // then the session objects, then the instance that they depend on.
  OxrInitialised xr;
  OxrSessionObjects objects;
  engine::App app;

  static std::unique_ptr<SessionEngine> start(const char* scenario = "{}") {
    // The scenario is set before the instance is created, so the script covers the session from
    // its start. A result other than 0 means that it was refused.
    if (testing::TestRuntime::load().set_scenario(scenario) != 0) {
      throw std::runtime_error("not a scenario");
    }
    OxrInitRequest request;
    request.app_info = {"TarnXR", {0, 0, 1}};
    auto xr = init_openxr(request);
    if (!xr) throw std::runtime_error(error_text(xr.error()));
    auto objects = create_session_objects(xr->instance, xr->system, xr->graphics.session, {},
                                          OxrSessionConfig{});
    if (!objects) throw std::runtime_error(error_text(objects.error()));
    auto engine =
        std::unique_ptr<SessionEngine>(new SessionEngine{std::move(*xr), std::move(*objects), {}});
    auto& app = engine->app;
    app.add_plugins(xr_core::XrSessionPlugin{true});
    register_event_handler(app, engine::fn<handle_events>);
    app.add_plugins(OxrEventsPlugin{});
    add_session_requests(app);
    // The world gets by hand what the session's creation would otherwise put there: the instance,
    // the state and the session. The drain and the requests work from these.
    app.world().insert_resource(engine->xr.instance);
    app.world().insert_resource(XrState{XrState::Available});
    app.world().insert_resource(OxrSession{engine->objects.session.session});
    return engine;
  }
  bool started() { return app.world().resource<OxrSessionStarted>().started; }
  // The render world's acknowledgement of a teardown, then one frame.
  void acknowledge_teardown() {
    // Clearing the shared flag stands in for the render world, which these tests do not run. The
    // update that follows lets the main world notice it and finish the teardown.
    app.world().resource<xr_core::XrDestroySessionRender>().flag->store(false);
    app.update();
  }
  template <class M>
  std::size_t messages() {
    return app.world().resource<engine::Messages<M>>().size();
  }
  XrState state() { return app.world().resource<XrState>(); }
  // Frames of the engine, each with an empty frame of the runtime while the session is begun,
  // until `done` holds; false when it does not within 50 frames.
  template <class F>
  bool update_until(F done) {
    // Each turn runs one engine update and, if the session has begun, one empty runtime frame. The
    // runtime frame is what moves the session on, because scripted steps are tied to frame
    // numbers.
    const auto& fp = xr.instance.instance->fp();
    // The handle stays usable after the world has dropped its session resource, because the
    // objects member still holds the session.
    const XrSession session = objects.session.session->handle();
    for (int frame = 0; frame < 50; ++frame) {
      app.update();
      // Checked right after the update, so the state the caller waited for is not changed by a
      // further runtime frame.
      if (done()) return true;
      // Frames may be waited for only between the begin and the end of a session. Outside that
      // span the loop just updates the engine.
      if (!started()) continue;
      // A runtime that lost its instance refuses frames; the engine's requests go on.
      auto state = wait_frame(fp, session);
      // A frame is begun only after a successful wait and ended only after a successful begin, as
      // OpenXR asks for the three calls in this order.
      if (state && begin_frame(fp, session)) {
        (void)end_frame(fp, session, state->predictedDisplayTime, XR_ENVIRONMENT_BLEND_MODE_OPAQUE,
                        {});
      }
    }
    return false;
  }
};

// The regular life of a session: begun when ready, asked to exit, ended when the runtime stops it,
// and torn down in two steps, first in the main world and then with the render world's
// acknowledgement.
TEST(RuntimeSession, BeginsOnReadyEndsAfterAnExitRequestAndIsTornDown) {
  logging::testing::LogCapture log;
  auto engine = SessionEngine::start();
  ASSERT_TRUE(engine->update_until([&] {
    return std::ranges::count(log.texts("openxr_binding"), "entered XR state FOCUSED") == 1;
  }));
  EXPECT_EQ(engine->state(), XrState{XrState::Running});
  EXPECT_TRUE(engine->started());

  engine->app.world().write_message(xr_core::XrRequestExitMessage{});
  ASSERT_TRUE(engine->update_until([&] { return engine->state() == XrState::exiting(false); }));
  EXPECT_FALSE(engine->started());
  // The end comes after the request and not with it: the runtime first has to move the session to
  // its stopping state.
  EXPECT_EQ(testing::TestRuntime::load().calls_among(
                {"xrBeginSession", "xrRequestExitSession", "xrEndSession"}),
            (std::vector<std::string>{"xrBeginSession", "xrRequestExitSession", "xrEndSession"}));

  // The XR core answers Exiting with a destroy request: the main world lets go and tells the
  // render world, whose acknowledgement ends the teardown.
  auto& world = engine->app.world();
  // Taken as a copy of the shared pointer, so the test can watch the flag from outside the world.
  const auto flag = world.resource<xr_core::XrDestroySessionRender>().flag;
  ASSERT_TRUE(engine->update_until([&] { return !world.has_resource<OxrSession>(); }));
  // Still set: the main world has let go of the session but waits for the render world.
  EXPECT_TRUE(flag->load());
  EXPECT_EQ(engine->state(), XrState{XrState::Available});
  engine->acknowledge_teardown();
  EXPECT_EQ(engine->messages<xr_core::XrSessionDestroyedMessage>(), 1u);
  EXPECT_EQ(engine->messages<engine::AppExit>(), 0u) << "the engine asked for the end";
  // Drops the test's own hold on the session objects. The destroying calls are checked only after
  // this, because until now the session was kept alive here.
  engine->objects = {};
  // The swapchain goes before the session it was created from.
  EXPECT_EQ(testing::TestRuntime::load().calls_among({"xrDestroySwapchain", "xrDestroySession"}),
            (std::vector<std::string>{"xrDestroySwapchain", "xrDestroySession"}));

  const auto lines = log.texts("openxr_binding");
  for (const auto* line : {"entered XR state FOCUSED", "entered XR state STOPPING",
                           "entered XR state IDLE", "entered XR state EXITING"}) {
    EXPECT_NE(std::ranges::find(lines, line), lines.end()) << line;
  }
}

TEST(RuntimeSession, AnExitBeforeTheBeginIsAnnouncedWithoutAskingTheRuntime) {
  auto engine = SessionEngine::start();
  // An idle session has not begun, so there is nothing that the runtime could be asked to end.
  engine->app.world().insert_resource(XrState{XrState::Idle});
  engine->app.world().write_message(xr_core::XrRequestExitMessage{});
  engine->app.update();
  EXPECT_EQ(engine->state(), XrState::exiting(false));
  // Only the state changes: xrRequestExitSession is valid for a running session, so it must not be
  // called here.
  EXPECT_TRUE(testing::TestRuntime::load().calls_among({"xrRequestExitSession"}).empty());
}

TEST(RuntimeSession, ARuntimeThatEndsTheSessionEndsTheEngine) {
  logging::testing::LogCapture log;
  // The runtime stops the session at frame 3 without any exit request from the engine.
  auto engine = SessionEngine::start(R"({"steps": [{"frame": 3, "session_state": "STOPPING"}]})");
  auto& world = engine->app.world();
  ASSERT_TRUE(engine->update_until([&] { return !world.has_resource<OxrSession>(); }));
  engine->acknowledge_teardown();
  // The counterpart of the requested exit, which sends no such message: when the runtime ends the
  // session by itself, the application is told to exit.
  EXPECT_EQ(engine->messages<engine::AppExit>(), 1u);
  EXPECT_EQ(std::ranges::count(log.texts("openxr_binding"), "OpenXR runtime ended the session"), 1);
}

TEST(RuntimeSession, AnInstanceLossEndsTheSessionAndThenTheEngine) {
  logging::testing::LogCapture log;
  auto engine =
      SessionEngine::start(R"({"steps": [{"frame": 3, "event": "INSTANCE_LOSS_PENDING"}]})");
  auto& world = engine->app.world();
  // The loop goes on updating although the runtime now refuses frames, which is what lets the
  // teardown finish.
  ASSERT_TRUE(engine->update_until([&] { return !world.has_resource<OxrSession>(); }));
  // The runtime has lost the instance already and refuses the request: the teardown follows.
  EXPECT_EQ(testing::TestRuntime::load().calls_among({"xrRequestExitSession"}),
            (std::vector<std::string>{"xrRequestExitSession"}));
  engine->acknowledge_teardown();
  // The same outcome as for a session stopped by the runtime: one exit message, sent once the
  // teardown is acknowledged.
  EXPECT_EQ(engine->messages<engine::AppExit>(), 1u);
  EXPECT_EQ(std::ranges::count(log.texts("openxr_binding"), "OpenXR runtime ended the session"), 1);
}

TEST(RuntimeSession, ALostSessionIsAnnouncedAvailableAgain) {
  auto engine =
      SessionEngine::start(R"({"steps": [{"frame": 3, "session_state": "LOSS_PENDING"}]})");
  auto& world = engine->app.world();
  // The true marks an exit caused by a lost session, and the tests of a regular exit expect false.
  ASSERT_TRUE(engine->update_until([&] { return engine->state() == XrState::exiting(true); }));
  ASSERT_TRUE(engine->update_until([&] { return !world.has_resource<OxrSession>(); }));
  EXPECT_FALSE(engine->started()) << "lost while running, never ended: the teardown clears it";
  engine->acknowledge_teardown();
  // A lost session does not end the application: the state returns to available, from which a new
  // session can be created.
  EXPECT_EQ(engine->messages<engine::AppExit>(), 0u);
  std::uint64_t cursor = 0;
  // The messages are collected from the beginning, because the state may already have moved on
  // from available by the time it is checked.
  std::vector<XrState> announced;
  for (const auto& change :
       world.resource<engine::Messages<xr_core::XrStateChanged>>().read(cursor)) {
    announced.push_back(change.state);
  }
  EXPECT_THAT(announced, ::testing::Contains(XrState{XrState::Available}));
}

TEST(SessionStates, MapOntoTheEnginesStates) {
  EXPECT_EQ(xr_state_of(XR_SESSION_STATE_IDLE), XrState{XrState::Idle});
  EXPECT_EQ(xr_state_of(XR_SESSION_STATE_READY), XrState{XrState::Ready});
  // The three states differ in visibility and input, but the engine treats all of them as one
  // running state.
  for (const auto running :
       {XR_SESSION_STATE_SYNCHRONIZED, XR_SESSION_STATE_VISIBLE, XR_SESSION_STATE_FOCUSED}) {
    EXPECT_EQ(xr_state_of(running), XrState{XrState::Running});
  }
  EXPECT_EQ(xr_state_of(XR_SESSION_STATE_STOPPING), XrState{XrState::Stopping});
  EXPECT_EQ(xr_state_of(XR_SESSION_STATE_LOSS_PENDING), XrState::exiting(true));
  EXPECT_EQ(xr_state_of(XR_SESSION_STATE_EXITING), XrState::exiting(false));
  EXPECT_EQ(xr_state_of(XR_SESSION_STATE_UNKNOWN), std::nullopt);
  // The session states defined by core OpenXR end at 8, so 9 stands for a value this code does not
  // know. It gives no state, just like the unknown state above.
  EXPECT_EQ(xr_state_of(static_cast<XrSessionState>(9)), std::nullopt);
}

}  // namespace
}  // namespace openxr_binding
