// The registry of captures: removing an entry stops and joins its thread, the others keep their
// order, and the exit stops them all before the tracking bridge.

#include <gtest/gtest.h>

#include "concurrency_testing/thread_names.h"
#include "engine/engine.h"
#include "logging_testing/log_capture.h"
#include "plugins/gpu_capture/capture_registry.h"
#include "plugins/gpu_capture/gpu_textures.h"
#include "plugins/shutdown/exit_flags.h"
#include "plugins/shutdown/shutdown_plugin.h"

namespace orvale::plugins::gpu_capture {
namespace {

// The log target under which the stopping of captures is reported; the tests pick their records by
// it.
constexpr const char* kTarget = "orvale::gpu_capture";

// An entry whose thread runs until it is stopped, as a capture's does.
GpuCaptureEntry running_entry(engine::Assets<engine::Image>& images, const std::string& name) {
  // The sender moves into the thread and the receiver stays in the entry, so the channel has both
  // its ends for as long as the thread runs.
  auto [sender, receiver] = concurrency::make_channel<CaptureFrameMessage>(frame_channel_capacity);
  GpuCaptureEntry entry;
  // A reserved handle has an id of its own without any image behind it, which is enough here
  // because the registry finds its entries by image id.
  entry.image = images.reserve_handle();
  entry.receiver = std::make_shared<FrameReceiver>(std::move(receiver));
  entry.thread = std::make_unique<concurrency::Worker>(
      name, [sender = std::move(sender)](std::stop_token stop) {
        std::mutex mutex;
        std::condition_variable_any stopped;
        std::unique_lock lock(mutex);
        // The predicate is always false and nobody notifies, so the wait ends only when a stop is
        // requested. The thread therefore ends through its Worker and not by itself.
        stopped.wait(lock, stop, [] { return false; });
      });
  return entry;
}

TEST(CaptureRegistry, RemovingACaptureJoinsItsThreadAndKeepsTheOthersInOrder) {
  engine::Assets<engine::Image> images;
  GpuCaptureRegistry registry;
  for (const char* name : {"capture_a", "capture_b", "capture_c"})
    registry.entries.push_back(running_entry(images, name));
  // The ids are taken before the removal, because the entry at index 2 moves to index 1.
  const auto first = registry.entries[0].image.id();
  const auto last = registry.entries[2].image.id();
  remove_capture(registry, registry.entries[1].image.id());
  ASSERT_EQ(registry.entries.size(), 2u);
  EXPECT_EQ(registry.entries[0].image.id(), first);
  EXPECT_EQ(registry.entries[1].image.id(), last);
  // The count is read right after the removal without waiting: the thread must have been joined by
  // the time the call returns. The neighbour's thread has to be running still.
  EXPECT_EQ(concurrency::testing::threads_named("capture_b"), 0u);
  EXPECT_EQ(concurrency::testing::threads_named("capture_a"), 1u);
  remove_capture(registry, images.reserve_handle().id());  // no capture of that image
  EXPECT_EQ(registry.entries.size(), 2u);
}

TEST(CaptureRegistry, StoppingAllSaysHowManyOnceAndNothingWhenThereAreNone) {
  logging::testing::LogCapture logs;
  engine::Assets<engine::Image> images;
  GpuCaptureRegistry registry;
  for (const char* name : {"capture_a", "capture_b", "capture_c"})
    registry.entries.push_back(running_entry(images, name));
  stop_all_captures(registry);
  // The second call finds the registry empty and must log nothing, which is why a single line is
  // expected below.
  stop_all_captures(registry);
  EXPECT_TRUE(registry.entries.empty());
  EXPECT_EQ(logs.texts(kTarget), std::vector<std::string>{"Stopping 3 GPU capture stream(s)"});
  for (const char* name : {"capture_a", "capture_b", "capture_c"})
    EXPECT_EQ(concurrency::testing::threads_named(name), 0u) << name;
}

TEST(CaptureRegistry, TheExitStopsTheCapturesBeforeTheBridge) {
  // The flag belongs to the whole process, so it is cleared before and after; otherwise an exit
  // prepared in one test would be seen by the next one in the same program.
  shutdown::exit_prepared().store(false);
  logging::testing::LogCapture logs;
  {
    engine::App app;
    app.insert_resource(ar_bridge::idle_ar_bridge());
    app.init_resource<GpuCaptureRegistry>();
    engine::Assets<engine::Image> images;
    app.world().resource_mut<GpuCaptureRegistry>().entries.push_back(
        running_entry(images, "capture_a"));
    app.add_plugins(shutdown::ShutdownPlugin{});
    // The exit is written before the first frame, so a single update has to carry out the whole
    // preparation.
    app.world().write_message(engine::AppExit::success());
    app.update();
    EXPECT_TRUE(app.world().resource<GpuCaptureRegistry>().entries.empty());
  }
  shutdown::exit_prepared().store(false);
  std::vector<std::string> texts;
  // The app has been destroyed by now, so lines logged while it was taken down are in the list as
  // well. Both targets are gathered into one sequence, since the order between them is what is
  // being checked.
  for (const auto& record : logs.records()) {
    if (record.target == kTarget || record.target == "orvale::plugins::shutdown")
      texts.push_back(record.text);
  }
  EXPECT_EQ(texts, (std::vector<std::string>{"Preparing orvale for exit",
                                             "Stopping 1 GPU capture stream(s)",
                                             "Shutting down AR bridge"}));
}

TEST(MaterialRefresh, TouchesTheMaterialsOfRefreshedImagesWithACapture) {
  engine::App app;
  app.init_resource<engine::Assets<GpuPanelMaterial>>()
      .init_resource<engine::Assets<engine::Image>>()
      .init_resource<GpuCaptureRegistry>()
      .init_resource<GpuCapturePendingMaterialRefresh>()
      .add_systems(engine::Update, engine::fn<trigger_material_refresh>);
  engine::World& world = app.world();
  auto& materials = world.resource_mut<engine::Assets<GpuPanelMaterial>>();
  auto& images = world.resource_mut<engine::Assets<engine::Image>>();
  auto& registry = world.resource_mut<GpuCaptureRegistry>();
  for (int i = 0; i < 2; ++i) {
    // These entries have neither thread nor receiver; the refresh needs just the image id to find
    // the entry and the material to touch.
    GpuCaptureEntry entry;
    entry.image = images.reserve_handle();
    entry.material = materials.add(GpuPanelMaterial{});
    registry.entries.push_back(std::move(entry));
  }
  (void)materials.take_events();

  app.update();  // nothing pending: nothing touched
  EXPECT_TRUE(world.resource_mut<engine::Assets<GpuPanelMaterial>>().take_events().empty());

  const std::uint64_t captured = registry.entries[1].image.id().value;
  // An id that belongs to no entry must be passed over without stopping the refresh of the others.
  // The captured id is the second entry's, so touching the first by mistake would show.
  const std::uint64_t without_capture = images.reserve_handle().id().value;
  world.resource_mut<GpuCapturePendingMaterialRefresh>().ids = {captured, without_capture};
  app.update();
  using Event = engine::AssetEvent<GpuPanelMaterial>;
  EXPECT_EQ(world.resource_mut<engine::Assets<GpuPanelMaterial>>().take_events(),
            (std::vector<Event>{{Event::Kind::modified, registry.entries[1].material.id()}}));
  // The whole list is cleared, including the id that matched nothing; otherwise it would be looked
  // up again in each later frame.
  EXPECT_TRUE(world.resource<GpuCapturePendingMaterialRefresh>().ids.empty());
}

}  // namespace
}  // namespace orvale::plugins::gpu_capture
