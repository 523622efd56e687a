/*
 * Tests observers, which are systems run by a trigger instead of a schedule. They append to the
 * Trace in the fixture's world, and failures go to its FailureLog, so a case compares the order of
 * runs and the reports. A trigger fired through Commands waits until the system or observer that
 * fired it has returned; its whole chain then finishes before the next queued trigger starts.
 */
#include "engine/observer.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/engine.h"
#include "failure_log.h"

namespace observer_test {

using namespace engine;
using engine::test_support::FailureLog;
using engine::test_support::Trace;

struct Panel {
  int id = 0;
};
struct ActivateTrigger {
  int id = 0;
};
struct PlacedTrigger {};
struct ZoomTrigger {};
struct Click {
  int button = 0;
};
// Not inserted into the world by any case here, so an observer that asks for Res<Missing> fails
// validation.
struct Missing {};

void record(World& world, std::string step) {
  world.resource_mut<Trace>().steps.push_back(std::move(step));
}

// The chain: activating despawns the old panels, spawns the new one and fires a follow-up,
// whose observer fires another.
void observe_activate(On<ActivateTrigger> trigger, Query<Entity, const Panel&> panels,
                      Commands commands, ResMut<Trace> trace) {
  trace->steps.push_back("activate " + std::to_string(trigger->id));
  // The despawns are queued, so the panels stay in place while the loop walks over them.
  for (auto [entity, panel] : panels)
    commands.entity(entity).despawn();
  commands.spawn(Panel{trigger->id});
  // Queued after the despawns and the spawn, so observe_placed finds just the new panel and
  // records "panels 1".
  commands.trigger(PlacedTrigger{});
}
void observe_placed(On<PlacedTrigger>, Query<const Panel&> panels, Commands commands,
                    ResMut<Trace> trace) {
  trace->steps.push_back("placed, panels " + std::to_string(panels.size()));
  commands.trigger(ZoomTrigger{});
}
void observe_zoom(On<ZoomTrigger>, ResMut<Trace> trace) {
  trace->steps.push_back("zoom");
}
// Its body is empty because it is not reached: the Res<Missing> parameter fails first.
void observe_zoom_needing_missing(On<ZoomTrigger>, Res<Missing>) {}

class ObserverTest : public ::testing::Test {
 protected:
  // Observers take ResMut<Trace>, so the resource has to exist before the first trigger.
  ObserverTest() { world.init_resource<Trace>(); }
  const std::vector<std::string>& steps() { return world.resource<Trace>().steps; }
  void run(SystemConfigs systems) {
    // A new schedule per call, so systems from an earlier run() don't run again.
    Schedule schedule(Update);
    schedule.add_systems(std::move(systems));
    schedule.run(world);
  }

  World world;
  // Declared after world, because members are built in declaration order and this one registers
  // its handler with world.
  FailureLog log{world};
};

TEST_F(ObserverTest, ATriggerChainFinishesWithinTheSystemsCommandsInProgramOrder) {
  world.add_observer(fn<observe_activate>);
  world.add_observer(fn<observe_placed>);
  world.add_observer(fn<observe_zoom>);
  world.spawn(Panel{1});
  world.spawn(Panel{2});
  run(chain(named("fires",
                  [](Commands commands, ResMut<Trace> trace) {
                    commands.trigger(ActivateTrigger{7});
                    commands.trigger(ActivateTrigger{8});
                    // Recorded after the two trigger calls but first in the result, which shows
                    // that the triggers wait for the system to end.
                    trace->steps.push_back("fired");
                  }),
            named("after", [](Query<const Panel&> panels, ResMut<Trace> trace) {
              trace->steps.push_back("next system sees " + std::to_string(panels.size()));
            })));
  EXPECT_EQ(steps(), (std::vector<std::string>{"fired", "activate 7", "placed, panels 1", "zoom",
                                               "activate 8", "placed, panels 1", "zoom",
                                               "next system sees 1"}));
  // Activation 7 removes panels 1 and 2 and spawns 7; activation 8 removes 7 and spawns 8, the one
  // panel left.
  ASSERT_EQ(world.query<const Panel&>().size(), 1u);
  EXPECT_EQ(world.query<const Panel&>().single()->id, 8);
}

TEST_F(ObserverTest, EntityObserversRunForTheirEntityBeforeGlobalOnesAndGoWithIt) {
  const Entity first = world.spawn();
  const Entity second = world.spawn();
  world.observe(first, named("first_clicked", [](On<Click> click, ResMut<Trace> trace) {
                  trace->steps.push_back("first " + std::to_string(click->button));
                }));
  world.observe(second, named("second_clicked", [](On<Click> click, ResMut<Trace> trace) {
                  trace->steps.push_back("second " + to_string(click.target()));
                }));
  world.add_observer(named("any_click", [](On<Click> click, ResMut<Trace> trace) {
    trace->steps.push_back(click.target() == Entity{} ? "global, untargeted" : "global");
  }));

  world.trigger_targets(Click{1}, first);
  // Fired without a target, so no entity's observer runs, and the global one sees target() equal
  // to Entity{}.
  world.trigger(Click{2});
  world.despawn(second);
  // second is dead and its observer went with it, so this click adds a lone "global" to the steps.
  world.trigger_targets(Click{3}, second);
  EXPECT_EQ(steps(),
            (std::vector<std::string>{"first 1", "global", "global, untargeted", "global"}));
  EXPECT_FALSE(world.observe(second, fn<observe_zoom>)) << "not alive";
}

TEST_F(ObserverTest, ObserversAddedByCommandsOfAnEntity) {
  run(named("spawns_clickable", [](Commands commands) {
    // The entity is still a queued spawn here; the observer is attached through the same commands
    // and is in place once run() returns.
    commands.spawn(Panel{1}).observe(named(
        "clicked", [](On<Click>, ResMut<Trace> trace) { trace->steps.push_back("clicked"); }));
  }));
  const Entity panel = *world.query<Entity, With<Panel>>().single();
  world.trigger_targets(Click{}, panel);
  EXPECT_EQ(steps(), (std::vector<std::string>{"clicked"}));
}

TEST_F(ObserverTest, TriggersWithoutObserversAndFailingObservers) {
  world.trigger(ZoomTrigger{});  // nothing observes it: no effect, no report
  EXPECT_TRUE(log.entries.empty());
  // Added ahead of observe_zoom, so the recorded "zoom" proves that a failure does not stop the
  // observers after it.
  world.add_observer(fn<observe_zoom_needing_missing>);
  world.add_observer(fn<observe_zoom>);
  world.trigger(ZoomTrigger{});
  EXPECT_EQ(log.entries, (std::vector<std::string>{
                             "observer `observer_test::observe_zoom_needing_missing`: Parameter "
                             "`engine::Res<observer_test::Missing>` failed validation: Resource "
                             "does not exist"}));
  EXPECT_EQ(steps(), (std::vector<std::string>{"zoom"})) << "the next observer still ran";
}

TEST_F(ObserverTest, ASelfTriggeringObserverIsStoppedAtTheDepthLimit) {
  world.add_observer(named("again", [](On<ZoomTrigger>, Commands commands, ResMut<Trace> trace) {
    trace->steps.push_back("zoom");
    // Each run queues the same trigger again, so nothing but the depth limit ends the recursion.
    commands.trigger(ZoomTrigger{});
  }));
  world.trigger(ZoomTrigger{});
  EXPECT_EQ(steps().size(), static_cast<std::size_t>(ObserverRegistry::kMaxDepth));
  // One report for the trigger that was dropped, under the trigger type's name and not the
  // observer's. The text holds 64 as a literal, while the count above follows kMaxDepth.
  ASSERT_EQ(log.entries.size(), 1u);
  EXPECT_EQ(log.entries[0],
            "observer `observer_test::ZoomTrigger`: triggers nested more than 64 deep; this one "
            "is dropped");
}

}  // namespace observer_test
