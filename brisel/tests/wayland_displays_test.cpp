// Virtual displays on a headless GNOME Wayland session of each test's own (one 1920x1080 monitor,
// Meta-0): Mutter's virtual monitors, made through the numbered functions as the UI calls them.

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <fstream>
#include <set>
#include <sstream>
#include <thread>

#include "brisel/dispatch.h"
#include "brisel/displays.h"
#include "desktop_wayland/mutter_monitors.h"
#include "desktop_wayland_testing/mutter_session.h"
#include "json/json.h"
#include "native_wire/functions.h"
#include "platform_testing/child_process.h"
#include "platform_testing/scoped_env.h"
#include "platform_testing/temp_dir.h"
#include "posted.h"

namespace brisel {
namespace {

using namespace std::chrono_literals;
namespace native = tarn::native;
namespace fn = native::fn;
using desktop_wayland::testing::listed_connectors;
using namespace testing;

const std::vector<std::string> kSessionMonitor{"Meta-0"};

// Mutter drops a monitor once it has seen its stream end, and lists it once it has a frame.
void wait_until_listed(const std::vector<std::string>& connectors) {
  while (listed_connectors() != connectors)
    std::this_thread::sleep_for(20ms);
}

VirtualDisplayRecord record_in(const std::filesystem::path& file) {
  std::ifstream in(file);
  std::stringstream text;
  text << in.rdbuf();
  return json::from_json<VirtualDisplayRecord>(text.str()).value();
}

struct WaylandDesktop : ::testing::Test {
  platform::testing::TempDir config{"brisel-wayland"};
  platform::testing::ScopedEnv config_home{"XDG_CONFIG_HOME", config.path().string()};
  std::filesystem::path record_file = config.path() / "tarn_xr/storage/virtual_displays.json";

  WaylandDesktop() { Posted::instance().start(); }
  ~WaylandDesktop() override { Posted::instance().stop(); }

  static Bytes call(std::int32_t id, const Bytes& arguments = {}) {
    // A virtual monitor is answered once Mutter lists it, which may take seconds.
    return Posted::instance().call(id, arguments, 60s);
  }
};

TEST_F(WaylandDesktop, TheTwoByTwoSetUpMakesThreeMonitorsMutterListsUntilTheClose) {
  const std::uint64_t driver = handle_of(call(fn::NewVirtualDisplay::id));
  const auto type = native::opaque::VirtualDisplay::name;
  std::vector<std::uint32_t> made;
  for (int n = 1; n <= 3; ++n) {
    const auto config =
        native::build_virtual_display_config(1920, 1080, "Virtual Desktop " + std::to_string(n));
    const auto added =
        call(fn::AddVirtualDisplay::id,
             Arguments().handle(driver, type).with<native::VirtualDisplayConfig>(config).take());
    const auto id = item<std::optional<std::uint32_t>>(added);
    ASSERT_TRUE(id.has_value());
    made.push_back(*id);
  }
  EXPECT_EQ(item<std::vector<std::uint32_t>>(
                call(fn::GetVirtualDisplayIds::id, Arguments().handle(driver, type).take())),
            made);

  const auto connectors = listed_connectors();
  ASSERT_EQ(connectors.size(), 4u);
  EXPECT_EQ(connectors[0], "Meta-0");
  const auto windows =
      item<std::vector<native::RenderingWindow>>(call(fn::GetRenderingWindows::id));
  ASSERT_EQ(windows.size(), 4u);
  std::set<std::uint32_t> nodes;
  for (const auto& window : windows) {
    const auto own = std::ranges::find(made, window.id);
    EXPECT_NE(std::ranges::find(connectors, window.name), connectors.end()) << window.name;
    EXPECT_EQ(window.width, 1920u);
    if (own == made.end()) {
      EXPECT_EQ(window.name, "Meta-0");
      EXPECT_EQ(window.pipewire_node_id, std::nullopt);
      continue;
    }
    EXPECT_EQ(window.friendly_name, "Virtual Desktop " + std::to_string(own - made.begin() + 1));
    ASSERT_TRUE(window.pipewire_node_id.has_value()) << window.name;
    nodes.insert(*window.pipewire_node_id);
  }
  EXPECT_EQ(nodes.size(), 3u) << "a stream of its own for each";
  EXPECT_EQ(record_in(record_file).displays.size(), 3u);

  // One removed goes from Mutter's list before the answer.
  const auto gone = std::ranges::find(windows, made[1], &native::RenderingWindow::id)->name;
  EXPECT_EQ(call(fn::RemoveVirtualDisplay::id,
                 Arguments().handle(driver, type).with<std::uint32_t>(made[1]).take())[0],
            0);
  const auto after = listed_connectors();
  EXPECT_EQ(after.size(), 3u);
  EXPECT_EQ(std::ranges::find(after, gone), after.end()) << gone;

  // The UI's close takes the others away.
  release(driver, type);
  shut_down();
  EXPECT_EQ(listed_connectors(), kSessionMonitor);
  EXPECT_TRUE(record_in(record_file).displays.empty());
}

TEST_F(WaylandDesktop, TheRecordOfAKilledProcessIsDroppedWithItsMonitorsGone) {
  const auto record = config.path() / "virtual_displays.json";
  platform::testing::ChildProcess maker(BRISEL_TEST_MAKER, {record.string(), "2"});
  ASSERT_TRUE(maker.wait_for_output("made\n", 60s)) << maker.standard_error();
  EXPECT_EQ(listed_connectors().size(), 3u);
  EXPECT_EQ(record_in(record).displays.size(), 2u);
  maker.send_signal(SIGKILL);
  ASSERT_TRUE(maker.wait_for_exit(30s));
  // Mutter ends the streams of a client that left the bus.
  wait_until_listed(kSessionMonitor);

  auto displays = VirtualDisplays::open(record, make_mutter_monitor_maker("wayland-0")).value();
  displays->remove_leftovers();
  EXPECT_TRUE(displays->ids().empty());
  EXPECT_TRUE(record_in(record).displays.empty());
  EXPECT_EQ(listed_connectors(), kSessionMonitor);
}

TEST_F(WaylandDesktop, AMutterThatGoesAwayLeavesTheDisplaysAnswering) {
  auto displays = VirtualDisplays::open(config.path() / "virtual_displays.json",
                                        make_mutter_monitor_maker("wayland-0"))
                      .value();
  const auto made = displays->add(native::build_virtual_display_config(1280, 720, "Before"));
  ASSERT_TRUE(made) << made.error();
  ASSERT_EQ(::kill(desktop_wayland::testing::mutter_process(), SIGKILL), 0);

  auto source = desktop_wayland::make_mutter_monitor_source();
  while (source->list_monitors())  // until the bus has seen Mutter go
    std::this_thread::sleep_for(20ms);
  const auto refused = displays->add(native::build_virtual_display_config(1280, 720, "After"));
  ASSERT_FALSE(refused);
  EXPECT_NE(refused.error().find("cannot add a virtual display"), std::string::npos)
      << refused.error();
  EXPECT_FALSE(rendering_windows(*source, displays.get()));
  EXPECT_TRUE(displays->remove_all()) << "nothing is left to remove";
  EXPECT_TRUE(displays->ids().empty());
}

}  // namespace
}  // namespace brisel
