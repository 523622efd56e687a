#include "desktop_wayland/mutter_monitors.h"

#include <gtest/gtest.h>

#include "desktop/virtual_monitors.h"
#include "desktop_wayland/backend.h"
#include "desktop_wayland/wayland_desktop.h"
#include "platform_testing/scoped_env.h"

namespace desktop_wayland {
namespace {

TEST(MutterMonitors, ListsTheHeadlessSessionsVirtualMonitor) {
  auto monitors = make_mutter_monitor_source()->list_monitors();
  ASSERT_TRUE(monitors.has_value()) << monitors.error();
  ASSERT_EQ(monitors->size(), 1u);
  const desktop::MonitorInfo& monitor = monitors->front();
  EXPECT_EQ(monitor.device_name, "Meta-0");
  EXPECT_EQ(monitor.id, desktop::virtual_monitor_id("Meta-0"));
  EXPECT_EQ(monitor.x, 0);
  EXPECT_EQ(monitor.y, 0);
  EXPECT_EQ(monitor.width, 1920u);
  EXPECT_EQ(monitor.height, 1080u);
  EXPECT_EQ(monitor.refresh_rate, 60.0f);
  EXPECT_TRUE(monitor.is_primary);
}

TEST(MutterMonitors, ListingWithoutASessionBusFails) {
  platform::testing::ScopedEnv bus("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/bus");
  auto monitors = make_mutter_monitor_source()->list_monitors();
  EXPECT_FALSE(monitors.has_value());
}

}  // namespace
}  // namespace desktop_wayland

namespace desktop_wayland {
namespace {

TEST(GnomeSession, IsGivenTheWaylandBackendAndItsDisplays) {
  EXPECT_EQ(choose_backend(session_facts()), DesktopBackend::gnome_wayland);
  platform::testing::ScopedEnv desktop("XDG_CURRENT_DESKTOP", std::nullopt);
  EXPECT_EQ(choose_backend(session_facts()), DesktopBackend::gnome_wayland);  // Mutter's name
  auto settings = make_mutter_display_settings(make_mutter_monitor_source());
  auto devices = settings->list_devices();
  ASSERT_EQ(devices.size(), 1u);
  EXPECT_EQ(devices[0].name, "Meta-0");
  EXPECT_EQ(settings->current_mode("Meta-0"), (desktop::DisplayMode{0, 0, 1920, 1080}));
  EXPECT_TRUE(settings->stage_position("Meta-0", {100, 0, 1920, 1080}).failed());
}

}  // namespace
}  // namespace desktop_wayland
