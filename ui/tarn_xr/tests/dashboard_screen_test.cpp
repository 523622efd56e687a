// The dashboards in a window on the test display: the options of each kind of device, the
// disconnect, the rating prompt after the first frame, and the second hub, photographed.

#include <gtest/gtest.h>

#include "screen_window.h"

namespace tarn::app {
namespace {

// Each test selects its own glasses first and then walks the window. The options are checked by
// what is visible on screen, so a missing one shows as a gap in the numbers.
class DashboardScreenTest : public ::testing::Test, public ScreenWindow {
 protected:
  // A failed ASSERT leaves this helper only; the test that called it carries on with its next
  // line.
  void open_for(native::ArDeviceType kind) {
    devices.set_selected_device(native::ArDevice{"dev", "Glasses", "Brand", 1, 2, std::move(kind)});
    show("Dashboard");
    ASSERT_TRUE(wait_shown("option1"));
  }
  std::vector<int> shown_options() const {
    std::vector<int> numbers;
    // Asks for option1 to option6 by item name, so the numbers come out in ascending order
    // whatever the layout.
    for (int n = 1; n <= 6; ++n) {
      if (shows(("option" + std::to_string(n)).c_str())) numbers.push_back(n);
    }
    return numbers;
  }
  // The eighth launch: the counter lets the prompt come.
  void launches_due() {
    // Seven stored launches let init() count this run as the eighth, so the number has to be
    // stored first.
    usage.set_integer("should_review_times_launched", 7);
    feedback.init();
  }
};

TEST_F(DashboardScreenTest, GlassesOfferEveryOptionAndDisconnectGoesHome) {
  storage.setShowDonationDialog(false);
  open_for(native::ar_device_type::Xreal{});
  EXPECT_EQ(shown_options(), (std::vector<int>{1, 2, 3, 4, 5, 6}))
      << "this Linux build offers the WebXR browser";
  for (const char* code : {"en", "de", "es", "fr", "ja", "ru", "zh"}) {
    language_switch.select(code);
    photograph("dashboard_glasses");
  }
  // The loop leaves the window in Chinese; the clicks below run in English again.
  language_switch.select("en");
  click("option4");
  ASSERT_TRUE(wait_shown("GamingModeView"));
  click("backButton");
  ASSERT_TRUE(wait_shown("disconnectButton"));
  click("disconnectButton");
  ASSERT_TRUE(wait_shown("HomeView"));
  EXPECT_EQ(router.depth(), 1);
  // Home is shown before the device is cleared, hence a wait instead of an immediate check.
  EXPECT_TRUE(QTest::qWaitFor([&] { return !devices.selected_device(); }, 10000));
}

TEST_F(DashboardScreenTest, TheVirtualGlassesOfferTheWorkspacesAndTheEnvironments) {
  storage.setShowDonationDialog(false);
  open_for(native::ar_device_type::Virtual{});
  EXPECT_EQ(shown_options(), (std::vector<int>{1, 2, 3, 6}))
      << "this Linux build offers the WebXR browser";
}

TEST_F(DashboardScreenTest, TheRatingPromptComesAfterTheFirstFrameOnlyWhileAllowed) {
  launches_due();
  storage.setShowDonationDialog(false);
  open_for(native::ar_device_type::Rokid{});
  // An absence has no event to wait for, so the prompt gets half a second to appear.
  QTest::qWait(500);
  EXPECT_FALSE(shows("donationButton"));

  storage.setShowDonationDialog(true);
  // The dashboard is entered afresh by way of home, so that it meets the flag now switched on.
  router.go("HomeView", {}, false);
  router.go("Dashboard", {}, false);
  EXPECT_TRUE(wait_shown("donationButton"));
  photograph("dashboard_rating_prompt");
}

TEST_F(DashboardScreenTest, TheSecondHubOffersTheGamepadServer) {
  show("MoreDashboard");
  ASSERT_TRUE(wait_shown("gamepadServerOption"));
  language_switch.select("de");
  photograph("more_dashboard");
  click("gamepadServerOption");
  EXPECT_TRUE(wait_shown("GamepadView"));
}

}  // namespace
}  // namespace tarn::app
