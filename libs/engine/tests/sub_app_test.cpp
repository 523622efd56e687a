/*
 * Drives a render sub-app through whole frames of an App and checks what crosses from the main
 * world into the render world, when, and in which order. The first four tests install
 * SubApp::render_world() under RenderApp, add systems to the sub-app's own schedules, call
 * app.update() once per frame and then read the outcome from the render world. Systems leave their
 * marks there in a Trace of strings or a message queue. The last test has no App: it runs an
 * extracting system in a plain World, where the parameter has to fail.
 */
#include "engine/sub_app.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/engine.h"
#include "failure_log.h"

namespace sub_app_test {

using namespace engine;
using engine::test_support::Trace;

struct Settings {
  int value = 0;
};
struct Frame {
  int number = 0;
};
struct Ready {
  bool ready = false;
};

TEST(RenderWorld, ExtractCopiesResourcesByTheCopyRule) {
  App app;
  app.insert_sub_app(RenderApp, SubApp::render_world());
  SubApp& render = app.sub_app(RenderApp);
  extract_resource<Settings>(render);
  render.init_resource<Trace>();
  // The optional parameter lets the system run in the first frame, before any copy exists; a plain
  // Res would fail there and leave no "none". is_changed() is relative to this system's previous
  // run, so "same 1" shows that the copy was not written again in the third frame.
  render.add_systems(
      Render, named("draw", [](std::optional<Res<Settings>> settings, ResMut<Trace> trace) {
        trace->steps.push_back(settings ? (settings->is_changed() ? "changed " : "same ") +
                                              std::to_string((*settings)->value)
                                        : "none");
      }));
  World& render_world = render.world();

  app.update();  // nothing in the main world yet
  app.insert_resource(Settings{1});
  app.update();  // inserted into the render world
  app.update();  // unchanged: not overwritten
  // Access through resource_mut marks Settings as changed, and that mark is what makes the next
  // extraction overwrite the copy.
  app.world().resource_mut<Settings>().value = 2;
  app.update();  // changed: overwritten
  app.world().remove_resource<Settings>();
  app.update();  // removed in the main world: the copy stays
  EXPECT_EQ(render_world.resource<Trace>().steps,
            (std::vector<std::string>{"none", "changed 1", "same 1", "changed 2", "same 2"}));
}

TEST(RenderWorld, StartupOnceAndTheMainWorldReachableDuringExtraction) {
  App app;
  app.insert_resource(Frame{});
  // Runs in the main world's Update, which is over before extraction starts: the first extracted
  // number is already 1, not 0.
  app.add_systems(Update, named("count", [](ResMut<Frame> frame) { ++frame->number; }));
  app.insert_sub_app(RenderApp, SubApp::render_world());
  SubApp& render = app.sub_app(RenderApp);
  render.init_resource<Trace>();
  render.add_systems(RenderStartup, named("setup", [](ResMut<Trace> trace) {
                       trace->steps.push_back("startup");
                     }));
  // Two worlds meet in one parameter list: Extract<Res<Frame>> reads the main world, where Frame
  // was inserted, while ResMut<Trace> is the render world's own.
  render.add_systems(ExtractSchedule,
                     named("extract", [](Extract<Res<Frame>> frame, ResMut<Trace> trace) {
                       trace->steps.push_back("extract " + std::to_string(frame->number));
                     }));
  // Like a pipeline-readiness flag written back into the main world.
  render.add_systems(ExtractSchedule, named("report_ready", [](MainWorld main) {
                       main->insert_resource(Ready{true});
                     }));
  app.update();
  app.update();
  EXPECT_EQ(render.world().resource<Trace>().steps,
            (std::vector<std::string>{"startup", "extract 1", "extract 2"}));
  EXPECT_TRUE(app.world().resource<Ready>().ready);
}

struct Drawn {
  int frame = 0;
};

TEST(RenderWorld, MessageQueuesKeepAtMostTwoFramesOfMessages) {
  App app;
  app.insert_sub_app(RenderApp, SubApp::render_world());
  SubApp& render = app.sub_app(RenderApp);
  render.add_message<Drawn>();
  // Nothing reads Drawn, so the queue has to drop old messages by itself. With one message a frame
  // it would otherwise hold 1000 at the end.
  render.add_systems(Render, named("write", [](Local<int> frame, MessageWriter<Drawn> drawn) {
                       drawn.write({++*frame});
                     }));
  for (int i = 0; i < 1000; ++i)
    app.update();
  EXPECT_LE(render.world().resource<Messages<Drawn>>().size(), 2u);
}

TEST(RenderWorld, RenderSetsRunInTheirOrder) {
  App app;
  app.insert_sub_app(RenderApp, SubApp::render_world());
  SubApp& render = app.sub_app(RenderApp);
  render.init_resource<Trace>();
  // Registered in reverse: the sets alone order them.
  const std::pair<SystemSet, const char*> sets[] = {{Present, "present"},
                                                    {PostRender, "post"},
                                                    {Draw, "draw"},
                                                    {PreRender, "pre"},
                                                    {PrepareAssets, "prepare"}};
  for (const auto& [set, name] : sets) {
    // The name is captured by copy because the system runs later, in app.update(), when the loop
    // variable is gone; the text itself is a string literal and outlives both.
    render.add_systems(Render, named(name, [name](ResMut<Trace> trace) {
                                 trace->steps.push_back(name);
                               }).in_set(set));
  }
  app.update();
  EXPECT_EQ(render.world().resource<Trace>().steps,
            (std::vector<std::string>{"prepare", "pre", "draw", "post", "present"}));
}

TEST(RenderWorld, ExtractParametersOutsideASubAppFail) {
  World world;
  // Attached before the run, so that the failure ends up in log.entries as text; schedule.run()
  // returns normally and the test goes on.
  test_support::FailureLog log(world);
  Schedule schedule(Update);
  schedule.add_systems(named("extracts", [](Extract<Res<Frame>>) {}));
  schedule.run(world);
  EXPECT_EQ(log.entries, (std::vector<std::string>{
                             "system `extracts`: Parameter `engine::Extract<engine::Res<sub_app_"
                             "test::Frame> >` failed validation: the main world is reached only "
                             "from a sub-app"}));
}

}  // namespace sub_app_test
