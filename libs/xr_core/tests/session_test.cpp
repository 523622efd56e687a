// The session's state, its conditions and the automatic handling of announced states.

#include "xr_core/session.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/engine.h"
#include "xr_core/session_plugin.h"

namespace xr_core {
namespace {

using engine::App;

// Counts per kind of request. The order create, begin, end, destroy matters, since the cases below
// fill it by position.
struct Requests {
  std::size_t create = 0, begin = 0, end = 0, destroy = 0;
  friend bool operator==(const Requests&, const Requests&) = default;
};

// Each reader keeps its own position, so a message is counted once even if it is still stored in
// the next frame.
void count_requests(engine::MessageReader<XrCreateSessionMessage> create,
                    engine::MessageReader<XrBeginSessionMessage> begin,
                    engine::MessageReader<XrEndSessionMessage> end,
                    engine::MessageReader<XrDestroySessionMessage> destroy,
                    engine::ResMut<Requests> requests) {
  requests->create += create.read().size();
  requests->begin += begin.read().size();
  requests->end += end.read().size();
  requests->destroy += destroy.read().size();
}

// A headless app with the session plugin; announced states go in before a frame.
class AutoHandling : public ::testing::Test {
 protected:
  // Counting happens in Update, so the handling has to write its requests earlier in the same
  // frame for frame() to see them.
  AutoHandling() {
    app.add_plugins(XrSessionPlugin{});
    app.init_resource<Requests>();
    app.add_systems(engine::Update, engine::fn<count_requests>);
  }
  // One frame with these states announced; the requests written in it.
  Requests frame(const std::vector<XrState>& announced) {
    // With several states in one frame the resource ends up holding only the last, while each has
    // its own message. For exiting then Available, the handling can learn of the exit only from
    // the messages.
    for (const XrState& state : announced) {
      app.world().insert_resource(state);
      app.world().write_message(XrStateChanged{state});
    }
    // Clears the counts of earlier frames, so the result covers this frame alone.
    app.world().resource_mut<Requests>() = {};
    app.update();
    return app.world().resource<Requests>();
  }
  App app;
};

constexpr XrState available{XrState::Available};
constexpr XrState ready{XrState::Ready};

// The outer list is the frames, the inner one the states announced in that frame. Only the
// requests of the last frame are compared.
struct Case {
  const char* name;
  std::vector<std::vector<XrState>> frames;
  Requests last_frame;
};

// GoogleTest calls this to print a parameter, so a failure shows the case's name and not its raw
// bytes.
void PrintTo(const Case& c, std::ostream* out) {
  *out << c.name;
}

class AutoHandlingCases : public AutoHandling, public ::testing::WithParamInterface<Case> {};

TEST_P(AutoHandlingCases, WriteTheRequestsOfTheAnnouncedStates) {
  Requests last;
  // Earlier results are overwritten on purpose: those frames only bring the handling into the
  // state the last one starts from.
  for (const auto& states : GetParam().frames)
    last = frame(states);
  EXPECT_EQ(last, GetParam().last_frame);
}

// Exiting writes a destroy, and without restart it also refuses the create that Available would
// otherwise cause: {0, 0, 0, 1} in one frame. Split over two frames, the destroy belongs to the
// first, so the last shows only zeros. An exit with restart lifts the refusal. Repeated states are
// not merged: two Ready messages give two begins.
INSTANTIATE_TEST_SUITE_P(
    Session, AutoHandlingCases,
    ::testing::Values(
        Case{"ExitingWithoutRestartThenAvailable",
             {{XrState::exiting(false), available}},
             {0, 0, 0, 1}},
        Case{
            "ExitingWithRestartThenAvailable", {{XrState::exiting(true), available}}, {1, 0, 0, 1}},
        Case{"RefusalLastsIntoLaterFrames", {{XrState::exiting(false)}, {available}}, {0, 0, 0, 0}},
        Case{"ARestartClearsTheRefusal",
             {{XrState::exiting(false)}, {XrState::exiting(true)}, {available}},
             {1, 0, 0, 0}},
        Case{"TwoReadiesTwoBegins", {{ready, ready}}, {0, 2, 0, 0}},
        Case{"IdleRunningUnavailableNothing",
             {{{XrState::Idle}, {XrState::Running}, {XrState::Unavailable}}},
             {0, 0, 0, 0}},
        Case{"AvailableFirstCreates", {{available}}, {1, 0, 0, 0}},
        Case{"StoppingEnds", {{{XrState::Stopping}}}, {0, 0, 1, 0}}),
    [](const auto& info) { return std::string(info.param.name); });

// The counterpart to "AvailableFirstCreates": the same state, but without its message, must cause
// no request.
TEST_F(AutoHandling, AStateThatIsOnlySetIsNeverActedUpon) {
  app.world().insert_resource(available);
  app.update();
  EXPECT_EQ(app.world().resource<Requests>(), Requests{});
}

// An empty state stands for a world without the XrState resource.
struct ConditionCase {
  std::optional<XrState> state;
  bool available, created, running;
};

// The conditions nest: running implies created, and created implies available. A missing resource
// answers false to all three instead of failing.
TEST(Conditions, ReadTheStateTag) {
  const std::vector<ConditionCase> cases{
      {std::nullopt, false, false, false},
      {XrState{XrState::Unavailable}, false, false, false},
      {available, true, false, false},
      {XrState{XrState::Idle}, true, true, false},
      {ready, true, true, false},
      {XrState{XrState::Running}, true, true, true},
      {XrState{XrState::Stopping}, true, true, false},
      {XrState::exiting(false), true, true, false},
      {XrState::exiting(true), true, true, false},
  };
  for (const ConditionCase& c : cases) {
    engine::World world;
    if (c.state) world.insert_resource(*c.state);
    auto answer = [&](engine::Condition condition) {
      // The condition is moved into a plain system, which is initialized for this world before it
      // is evaluated.
      auto system = std::move(condition).take();
      system->initialize(world);
      return engine::evaluate(*system, world);
    };
    // Only labels a failure; -1 marks the case without a state.
    const int tag = c.state ? c.state->state : -1;
    EXPECT_EQ(answer(engine::fn<session_available>), c.available) << tag;
    EXPECT_EQ(answer(engine::fn<session_created>), c.created) << tag;
    EXPECT_EQ(answer(engine::fn<session_running>), c.running) << tag;
  }
}

TEST(Conditions, StateEqualsComparesTheRestartFlagOnlyForExiting) {
  auto answer = [](XrState held, XrState wanted) {
    engine::World world;
    world.insert_resource(held);
    auto system = state_equals(wanted).take();
    system->initialize(world);
    return engine::evaluate(*system, world);
  };
  EXPECT_FALSE(answer(XrState::exiting(false), XrState::exiting(true)));
  EXPECT_TRUE(answer(XrState::exiting(true), XrState::exiting(true)));
  // Both are Idle and differ only in the restart flag, which carries meaning for Exiting alone, so
  // they count as equal.
  EXPECT_TRUE(answer(XrState{XrState::Idle, true}, XrState{XrState::Idle, false}));
  // Without a state in the world the comparison is false, not an error.
  engine::World empty;
  auto system = state_equals(available).take();
  system->initialize(empty);
  EXPECT_FALSE(engine::evaluate(*system, empty));
}

// The system itself checks no state; it is run here without the plugin's conditions. Two runs of
// the schedule therefore leave two messages.
TEST(ExitRequests, OnePerRunWhateverTheState) {
  for (XrState::Tag tag : {XrState::Unavailable, XrState::Idle, XrState::Running}) {
    engine::World world;
    world.add_message<XrRequestExitMessage>();
    world.insert_resource(XrState{tag});
    world.schedules().get_or_add(engine::Update).add_systems(engine::fn<exits_session_on_app_exit>);
    world.run_schedule(engine::Update);
    world.run_schedule(engine::Update);
    // A cursor of 0 reads from the first message on, so the requests of both runs are counted.
    std::uint64_t cursor = 0;
    EXPECT_EQ(world.resource<engine::Messages<XrRequestExitMessage>>().read(cursor).size(), 2u);
  }
}

}  // namespace
}  // namespace xr_core
