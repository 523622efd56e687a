// The monitor listing on a real X display: the desktop's monitors under the ids the engine's
// listing gives them, then the virtual displays.

#include <gtest/gtest.h>

#include "brisel/displays.h"
#include "desktop/rendering_windows.h"
#include "desktop/x11_connection.h"

namespace brisel {
namespace {

TEST(DesktopMonitors, TheEnginesIdsThenTheVirtualDisplays) {
  auto connection = desktop::X11Connection::open();
  ASSERT_TRUE(connection) << connection.error();
  auto source = desktop::make_xrandr_monitor_source(*connection);
  ASSERT_TRUE(source) << source.error();
  const auto engines = desktop::get_rendering_windows(**source);
  ASSERT_FALSE(engines.empty());

  const auto id = virtual_displays().add(
      tarn::native::build_virtual_display_config(1280, 720, "Virtual Desktop 1"));
  ASSERT_TRUE(id);
  const auto windows = desktop_rendering_windows();
  virtual_displays().remove_all();
  ASSERT_TRUE(windows) << windows.error();
  ASSERT_EQ(windows->size(), engines.size() + 1);
  for (std::size_t i = 0; i < engines.size(); ++i) {
    EXPECT_EQ((*windows)[i].id, engines[i].id);
    EXPECT_EQ((*windows)[i].name, engines[i].name);
    EXPECT_NE((*windows)[i].id, *id);
  }
  EXPECT_EQ(windows->back().id, *id);
  EXPECT_EQ(windows->back().x, static_cast<std::int32_t>(engines.back().x + engines.back().width));
}

}  // namespace
}  // namespace brisel
