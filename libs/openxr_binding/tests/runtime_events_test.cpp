// The engine's event drain against the test runtime: session-state events become XrState and
// XrStateChanged, each event passes every handler in order.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>

#include "engine/app.h"
#include "logging_testing/log_capture.h"
#include "openxr_binding/events_plugin.h"
#include "openxr_binding/init.h"
#include "openxr_binding/swapchain.h"
#include "xr_core/session_plugin.h"

namespace openxr_binding {
namespace {

using ::testing::ElementsAre;
using xr_core::XrState;

// Which handler saw which event type, in order.
struct Seen {
  std::vector<std::pair<int, std::int32_t>> runs;
};

template <int N>
void note_event(engine::In<OxrEventIn> event, engine::ResMut<Seen> seen) {
  seen->runs.emplace_back(N, static_cast<std::int32_t>(event->event.type));
}

void fails_always(engine::In<OxrEventIn>, engine::Res<OxrEventHandlers>) {}

TEST(RuntimeEvents, SessionStatesReachXrStateThroughEveryHandlerInOrder) {
  OxrInitRequest request;
  request.app_info = {"TarnXR", {0, 0, 1}};
  auto xr = init_openxr(request);
  ASSERT_TRUE(xr) << error_text(xr.error());
  auto renderer = renderer::Renderer::create(xr->graphics.renderer.context);
  ASSERT_TRUE(renderer);

  logging::testing::LogCapture log;
  engine::App app;
  app.add_plugins(xr_core::XrSessionPlugin{false});
  app.init_resource<Seen>();
  register_event_handler(app, engine::fn<handle_events>);
  register_event_handler(app, engine::fn<note_event<2>>);
  // Reads the handler list, which is away while events are handed out: fails every time.
  register_event_handler(app, engine::fn<fails_always>);
  app.add_plugins(OxrEventsPlugin{});
  app.update();
  EXPECT_TRUE(app.world().resource<Seen>().runs.empty()) << "no instance, no polling";

  app.world().insert_resource(xr->instance);
  app.world().insert_resource(XrState{XrState::Available});
  auto objects = create_session_objects(xr->instance, xr->system, xr->graphics.session, {},
                                        OxrSessionConfig{}, **renderer);
  ASSERT_TRUE(objects) << error_text(objects.error());
  app.update();

  EXPECT_EQ(app.world().resource<XrState>(), XrState{XrState::Ready});
  const auto& changes = app.world().resource<engine::Messages<xr_core::XrStateChanged>>();
  std::vector<XrState::Tag> announced;
  std::uint64_t cursor = 0;
  for (const auto& change : changes.read(cursor))
    announced.push_back(change.state.state);
  EXPECT_THAT(announced, ElementsAre(XrState::Idle, XrState::Ready));
  EXPECT_THAT(app.world().resource<Seen>().runs,
              ElementsAre(std::pair{2, XR_TYPE_EVENT_DATA_SESSION_STATE_CHANGED},
                          std::pair{2, XR_TYPE_EVENT_DATA_SESSION_STATE_CHANGED}));
  const auto lines = log.texts("openxr_binding");
  EXPECT_EQ(std::ranges::count(lines, "entered XR state IDLE"), 1);
  EXPECT_EQ(std::ranges::count(lines, "entered XR state READY"), 1);
  EXPECT_EQ(
      std::ranges::count_if(lines,
                            [](const std::string& line) {
                              return line.starts_with("error when running oxr event handler: ");
                            }),
      2);
  EXPECT_TRUE(app.world().has_resource<OxrEventHandlers>());
  EXPECT_EQ(app.world().resource<OxrEventHandlers>().handlers.size(), 3u);
}

TEST(SessionStates, MapOntoTheEnginesStates) {
  EXPECT_EQ(xr_state_of(XR_SESSION_STATE_IDLE), XrState{XrState::Idle});
  EXPECT_EQ(xr_state_of(XR_SESSION_STATE_READY), XrState{XrState::Ready});
  for (const auto running :
       {XR_SESSION_STATE_SYNCHRONIZED, XR_SESSION_STATE_VISIBLE, XR_SESSION_STATE_FOCUSED}) {
    EXPECT_EQ(xr_state_of(running), XrState{XrState::Running});
  }
  EXPECT_EQ(xr_state_of(XR_SESSION_STATE_STOPPING), XrState{XrState::Stopping});
  EXPECT_EQ(xr_state_of(XR_SESSION_STATE_LOSS_PENDING), XrState::exiting(true));
  EXPECT_EQ(xr_state_of(XR_SESSION_STATE_EXITING), XrState::exiting(false));
  EXPECT_EQ(xr_state_of(XR_SESSION_STATE_UNKNOWN), std::nullopt);
  EXPECT_EQ(xr_state_of(static_cast<XrSessionState>(9)), std::nullopt);
}

}  // namespace
}  // namespace openxr_binding
