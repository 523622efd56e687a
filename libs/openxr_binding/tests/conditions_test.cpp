/*
 * Runs the session run conditions as real systems in small worlds and checks their answers for
 * given resources. Each test inserts just the resources a case needs, so it also shows what a
 * condition answers when they are absent.
 */
#include <gtest/gtest.h>

#include "engine/one_shot.h"
#include "engine/world.h"
#include "openxr_binding/events_plugin.h"
#include "openxr_binding/session_systems.h"

namespace openxr_binding {
namespace {

using xr_core::XrState;

// A condition that can't run fails the test through EXPECT_TRUE and then reads as false, so a
// caller's EXPECT_FALSE can't hide the error.
template <auto F>
bool holds(engine::World& world) {
  const auto id = engine::register_system(world, engine::fn<F>);
  auto answer = engine::run_system(world, id);
  EXPECT_TRUE(answer) << answer.error().message;
  return answer.value_or(false);
}

TEST(FrameLoopCondition, NeedsABegunSessionOutsideStoppingAndExiting) {
  struct Case {
    bool started;
    XrState state;
    bool runs;
  };
  for (const auto& c :
       {Case{true, XrState{XrState::Running}, true}, Case{true, XrState{XrState::Ready}, true},
        Case{false, XrState{XrState::Running}, false},
        Case{true, XrState{XrState::Stopping}, false}, Case{true, XrState::exiting(true), false},
        Case{true, XrState::exiting(false), false}}) {
    engine::World world;
    world.insert_resource(OxrSessionStarted{c.started});
    world.insert_resource(c.state);
    EXPECT_EQ(holds<should_run_frame_loop>(world), c.runs) << int(c.state.state);
  }
  // Missing resources have to make the condition false, not make the system fail to run.
  engine::World empty;
  EXPECT_FALSE(holds<should_run_frame_loop>(empty));
}

TEST(SessionConditions, AreFalseWithoutTheirResources) {
  engine::World world;
  EXPECT_FALSE(holds<openxr_session_available>(world));
  EXPECT_FALSE(holds<openxr_session_running>(world));
  EXPECT_FALSE(holds<state_is_exiting>(world));
  // state_is_exiting needs nothing but the state, while a Running state alone doesn't satisfy the
  // two session conditions.
  world.insert_resource(XrState::exiting(true));
  EXPECT_TRUE(holds<state_is_exiting>(world));
  world.insert_resource(XrState{XrState::Running});
  EXPECT_FALSE(holds<openxr_session_running>(world)) << "no session";
  EXPECT_FALSE(holds<openxr_session_available>(world)) << "no instance";
}

}  // namespace
}  // namespace openxr_binding
