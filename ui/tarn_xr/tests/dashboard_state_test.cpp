// The dashboard's options by the device's kind, and its disconnect.

#include <gtest/gtest.h>

#include <QTest>

#include "app/data/capabilities.h"
#include "app/modules/dashboard/dashboard_state.h"
#include "screen_fixture.h"

namespace tarn::app {
namespace {

// Without WebXR (Windows on ARM) and with it (this build, whose screen tests show the latter).
TEST(DashboardOptions, TheKindDecides) {
  using namespace native::ar_device_type;
  // An empty kind stands for no device being selected.
  struct Case {
    const char* name;
    std::optional<native::ArDeviceType> kind;
    std::vector<int> without_webxr;
    std::vector<int> with_webxr;
  };
  // Options 1, 2 and 6 are in each row. Option 3 needs WebXR and is still withheld from OpenXr and
  // from no device. Option 4 comes with the remote and the branded glasses, option 5 with the
  // branded glasses alone. Remote, for instance, gets 1, 2, 4, 6 and gains 3 once WebXR is there.
  for (const Case& c : {
           Case{"virtual", Virtual{}, {1, 2, 6}, {1, 2, 3, 6}},
           Case{"openxr", OpenXr{}, {1, 2, 6}, {1, 2, 6}},
           Case{"remote", Remote{"192.168.1.7:4242"}, {1, 2, 4, 6}, {1, 2, 3, 4, 6}},
           Case{"xreal", Xreal{}, {1, 2, 4, 5, 6}, {1, 2, 3, 4, 5, 6}},
           Case{"xreal_one", XrealOne{}, {1, 2, 4, 5, 6}, {1, 2, 3, 4, 5, 6}},
           Case{"rokid", Rokid{}, {1, 2, 4, 5, 6}, {1, 2, 3, 4, 5, 6}},
           Case{"rayneo", RayNeo{}, {1, 2, 4, 5, 6}, {1, 2, 3, 4, 5, 6}},
           Case{"viture", Viture{}, {1, 2, 4, 5, 6}, {1, 2, 3, 4, 5, 6}},
           Case{"nreal", Nreal{}, {1, 2, 4, 5, 6}, {1, 2, 3, 4, 5, 6}},
           Case{"no_device", std::nullopt, {1, 2, 6}, {1, 2, 6}},
       }) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(dashboard_options(c.kind, false), c.without_webxr);
    EXPECT_EQ(dashboard_options(c.kind, true), c.with_webxr);
  }
}

class DashboardStateTest : public ::testing::Test, public ScreenHome {};

TEST_F(DashboardStateTest, OptionsCarryTheirKeysAndDisconnectClearsAfterHome) {
  // The id and the name differ on purpose here: the log line checked at the end has to carry the
  // name.
  native::ArDevice glasses{"rokid", "Rokid Max", "Rokid",
                           0x04D2,  0x162F,      native::ar_device_type::Rokid{}};
  devices.set_selected_device(glasses);
  // Starts away from home, so that the disconnect has a screen to leave.
  router.go("Dashboard", {}, false);
  DashboardState state;
  // This build's answer: Linux is not Windows on ARM, so the WebXR browser is offered.
  static_assert(Capabilities::supportsWebXR());
  state.attach(devices, Capabilities::supportsWebXR());
  ASSERT_EQ(state.options().size(), 6);
  const QVariantMap first = state.options().front().toMap();
  EXPECT_EQ(first["title"], "dashboardQuickStartTitle");
  EXPECT_EQ(first["screen"], "ArView");
  EXPECT_EQ(first["setup"], "basic");
  // The list counts from 0 and the options from 1, so at(2) is option 3 and at(4) is option 5.
  EXPECT_EQ(state.options().at(2).toMap()["screen"], "WebXRView");
  EXPECT_EQ(state.options().at(4).toMap()["screen"], "GlassesOsdView");

  state.disconnect();
  EXPECT_EQ(router.currentScreen(), "HomeView");
  // Nothing has run the event loop since disconnect(), so the deferred clearing cannot have
  // happened yet; the wait on the next line lets it.
  EXPECT_TRUE(devices.selected_device()) << "cleared only after home's first frame";
  EXPECT_TRUE(QTest::qWaitFor([&] { return !devices.selected_device(); }, 10000));
  EXPECT_TRUE(home.log_text().contains("Disconnecting Device Rokid Max"));
}

}  // namespace
}  // namespace tarn::app
