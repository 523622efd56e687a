// The Monitor entities kept from the desktop's listing in a headless app over a fake listing:
// made in the first frame, then following monitors that come, move and go.

#include <gtest/gtest.h>

#include <chrono>
#include <map>
#include <memory>
#include <string>

#include "data/desktop.h"
#include "desktop_testing/fake_display_settings.h"
#include "desktop_testing/fake_monitor_source.h"
#include "desktop_testing/fake_window_source.h"
#include "engine/engine.h"
#include "engine_scene/scene.h"
#include "engine_window/redraw.h"
#include "plugins/setup/desktop_monitors.h"

namespace orvale::plugins::setup {
namespace {

using namespace std::chrono_literals;

desktop::MonitorInfo listed(std::uint32_t id, std::string name, std::int32_t x,
                            bool primary = false) {
  return {.device_name = std::move(name),
          .friendly_name = "Office",
          .id = id,
          .x = x,
          .width = 1920,
          .height = 1080,
          .scale_factor = 1.25f,
          .refresh_rate = 60.0f,
          .is_primary = primary};
}

class DesktopMonitors : public ::testing::Test {
 protected:
  DesktopMonitors() {
    auto monitors = std::make_unique<desktop::testing::FakeMonitorSource>();
    source = monitors.get();
    source->monitors = {listed(1, "screen", 0, true), listed(2, "Virtual-1", 1920)};
    app.insert_resource(data::make_desktop(
        std::move(monitors), std::make_unique<desktop::testing::FakeWindowSource>(),
        std::make_unique<desktop::testing::FakeDisplaySettings>()));
    app.add_plugins(DesktopMonitorsPlugin{});
  }
  // Name to (entity, monitor, primary) of every Monitor entity.
  struct Seen {
    engine::Entity entity;
    engine::Monitor monitor;
    bool primary;
  };
  std::map<std::string, Seen> monitors() {
    std::map<std::string, Seen> seen;
    for (auto [entity, monitor] : app.world().query<engine::Entity, const engine::Monitor&>())
      seen[monitor.name] = {entity, monitor, app.world().has<engine::PrimaryMonitor>(entity)};
    return seen;
  }
  // Frames until the listing was read again and `done` holds; false after five seconds.
  template <class Done>
  bool frames_until(Done done) {
    const auto deadline = std::chrono::steady_clock::now() + 5s;
    while (std::chrono::steady_clock::now() < deadline) {
      app.update();
      if (done()) return true;
    }
    return false;
  }

  desktop::testing::FakeMonitorSource* source = nullptr;
  engine::App app;
};

TEST_F(DesktopMonitors, AreTheListingsMonitorsFromTheFirstFrame) {
  app.update();
  auto seen = monitors();
  ASSERT_EQ(seen.size(), 2u);
  const engine::Monitor& side = seen.at("Virtual-1").monitor;
  EXPECT_EQ(side.physical_position, glm::ivec2(1920, 0));
  EXPECT_EQ(side.physical_size, glm::uvec2(1920, 1080));
  EXPECT_EQ(side.scale_factor, 1.25f);
  EXPECT_EQ(side.refresh_rate_millihertz, 60000u);
  EXPECT_TRUE(seen.at("screen").primary);
  EXPECT_FALSE(seen.at("Virtual-1").primary);
}

TEST_F(DesktopMonitors, FollowMonitorsThatComeMoveAndGo) {
  app.update();
  const engine::Entity screen = monitors().at("screen").entity;
  source->monitors = {listed(1, "screen", 0), listed(3, "Virtual-2", 3840, true)};
  source->monitors[0].x = -1920;
  ASSERT_TRUE(frames_until([&] { return monitors().contains("Virtual-2"); }));
  auto seen = monitors();
  EXPECT_EQ(seen.size(), 2u);
  EXPECT_FALSE(seen.contains("Virtual-1"));
  EXPECT_EQ(seen.at("screen").entity, screen) << "a monitor keeps its entity while its id stays";
  EXPECT_EQ(seen.at("screen").monitor.physical_position, glm::ivec2(-1920, 0));
  EXPECT_FALSE(seen.at("screen").primary);
  EXPECT_TRUE(seen.at("Virtual-2").primary);

  source->failure = "RandR is gone";
  source->monitors.clear();
  for (int i = 0; i < 3; ++i)
    app.update();
  EXPECT_EQ(monitors().size(), 2u) << "a failed listing changes nothing";
}

TEST_F(DesktopMonitors, AskAHostThatDrawsOnDemandToUpdateByTheNextListing) {
  using engine_window::RedrawRequests;
  app.insert_resource(RedrawRequests{});
  const auto before = std::chrono::steady_clock::now();
  app.update();
  const auto first = app.world().resource<RedrawRequests>().update_by;
  ASSERT_TRUE(first.has_value());
  EXPECT_GE(*first, before + kMonitorListingInterval);
  EXPECT_LE(*first, std::chrono::steady_clock::now() + kMonitorListingInterval);

  // Between listings too: the host's loop may sleep only until the next one.
  app.world().resource_mut<RedrawRequests>().update_by.reset();
  app.update();
  const auto second = app.world().resource<RedrawRequests>().update_by;
  ASSERT_TRUE(second.has_value());
  EXPECT_GE(*second, *first);
  EXPECT_LE(*second, std::chrono::steady_clock::now() + kMonitorListingInterval);
}

}  // namespace
}  // namespace orvale::plugins::setup
