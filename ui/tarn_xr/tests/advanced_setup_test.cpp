// The custom set-up panel and its list of the engine's displays, in a window on the test display
// over the library's fake: the empty prompt, switching displays, capture properties and clones.

#include <gtest/gtest.h>

#include "display_setup_window.h"

namespace tarn::app {
namespace {

// Each test fills the engine's display list, places the panel on the home screen and works its
// controls. It then compares what the cards show, what the device service lists and what the fake
// library recorded. Listing, placing, clicking and the fake come from DisplaySetupWindow. Many
// effects arrive through the event loop, so those checks poll with a time limit. SetUp has to link
// the library before the home screen is shown.
class AdvancedSetupTest : public ::testing::Test, public DisplaySetupWindow {
 protected:
  void SetUp() override {
    // The link is reported through a callback, so the flag is polled while the event loop runs. A
    // failed ASSERT in SetUp makes gtest skip the test body.
    bool linked = false;
    orvale.init([&] { linked = true; });
    ASSERT_TRUE(QTest::qWaitFor([&] { return linked; }, 10000));
    show("HomeView");
    ASSERT_TRUE(wait_settled());
  }
  // Cards are numbered by their position in the panel, not by display id: display 21, listed
  // first, is monitorItem0.
  QQuickItem* item(int index) { return find(("monitorItem" + std::to_string(index)).c_str()); }
  // A missing card or line gives an empty string, so a comparison inside a wait just fails and is
  // tried again.
  QString info_line(int index) {
    QQuickItem* card = item(index);
    QQuickItem* line = card ? find_in(card, "monitorInfoLine") : nullptr;
    return line ? line->property("text").toString() : QString();
  }
  // Chooses the item at `choice` of a drop-down of the card.
  void choose(int index, const char* dropdown, int choice) {
    QQuickItem* card = item(index);
    QQuickItem* box = card ? find_in(card, dropdown) : nullptr;
    ASSERT_TRUE(box) << dropdown;
    // Emits the drop-down's own signal instead of opening its popup. The handlers run before
    // invokeMethod returns, which is why the tests look for the message right after a choice. A
    // failed ASSERT here leaves this helper, not the calling test.
    ASSERT_TRUE(QMetaObject::invokeMethod(box, "activated", Q_ARG(int, choice)));
  }
  template <class Message>
  const Message* last_sent() const {
    // Looks at the newest message alone and gives null when that one has another type. The pointer
    // leads into the fake's record, so copy what has to outlast the next message.
    return native_fake.sent.empty() ? nullptr : std::get_if<Message>(&native_fake.sent.back());
  }
  std::optional<native::RenderingWindow> listed(std::uint32_t id) const {
    for (const auto& window : devices.monitors()) {
      if (window.id == id) return window;
    }
    return std::nullopt;
  }
};

TEST_F(AdvancedSetupTest, WithoutDisplaysOnlyTheAddFirstDesktopPromptShows) {
  ASSERT_TRUE(list({}));
  ASSERT_TRUE(place("DisplayAdvancedSetup { width: parent.width }"));
  ASSERT_TRUE(wait_shown("addFirstDesktopButton"));
  EXPECT_EQ(text_of("addDisplayOrTarget"), "Please add a Virtual display or pick a target");
  EXPECT_FALSE(shows("monitorItems"));
  EXPECT_EQ(text_of("setupTitle"), "No display setup");
  EXPECT_EQ(text_of("setupSubtitle"), "Select a saved display setup");
  EXPECT_TRUE(shows("addDesktopButton"));
  EXPECT_TRUE(shows("connectButton"));
  photograph_all("advanced_setup_empty");

  click("addFirstDesktopButton");
  ASSERT_TRUE(wait_settled());
  EXPECT_EQ(router.currentScreen(), "AddVirtualDisplays");
}

TEST_F(AdvancedSetupTest, EveryChangeReplacesTheDisplayFirstAndThenReachesTheEngine) {
  native::RenderingWindow office = monitor(21, "Office", 2560, 1440, 60);
  // The first display starts enabled at 1080p and 60 frames. The other two keep the defaults,
  // which the second card shows as 480p at 30Hz.
  office.properties = {true, native::Resolution::r1080P, native::Fps::f60};
  ASSERT_TRUE(list(
      {office, monitor(22, "Studio", 1920, 1080, 59.94F), monitor(23, "Office 1", 1280, 720, 60)}));
  ASSERT_TRUE(place("DisplayAdvancedSetup { width: parent.width }"));
  ASSERT_TRUE(wait_shown("monitorItem2"));
  EXPECT_FALSE(shows("addFirstDesktopButton"));
  // The display's rate has at least one decimal (60 becomes 60.0, 59.94 stays), while the capture
  // rate is a whole number.
  EXPECT_EQ(info_line(0), "2560x1440 @60.0Hz ( Rendering: 1080p @60Hz ) \u270E");
  EXPECT_EQ(info_line(1), "1920x1080 @59.94Hz ( Rendering: 480p @30Hz ) \u270E");

  // Off: the listing changes first, then the engine is told with the whole window.
  click_in(item(0), "monitorSwitch");
  ASSERT_TRUE(
      QTest::qWaitFor([&] { return last_sent<native::server_message::Deactivate>(); }, 10000));
  EXPECT_FALSE(last_sent<native::server_message::Deactivate>()->window.properties.enabled);
  EXPECT_FALSE(listed(21)->properties.enabled);
  click_in(item(0), "monitorSwitch");
  ASSERT_TRUE(
      QTest::qWaitFor([&] { return last_sent<native::server_message::Activate>(); }, 10000));
  EXPECT_TRUE(last_sent<native::server_message::Activate>()->window.properties.enabled);

  click_in(item(0), "expandMonitorButton");
  ASSERT_TRUE(wait_shown("captureResolutionDropdown"));
  EXPECT_EQ(find_in(item(0), "captureResolutionDropdown")->property("displayText").toString(),
            "1080p");
  choose(0, "captureResolutionDropdown", 6);
  // An Activate was already the newest message after the switch, so the captured resolution
  // checked below is what identifies this one.
  ASSERT_TRUE(last_sent<native::server_message::Activate>());
  const native::RenderingWindow captured = last_sent<native::server_message::Activate>()->window;
  EXPECT_EQ(captured.properties.capture_resolution, native::Resolution::captured);
  EXPECT_EQ(captured.properties.capture_fps, native::Fps::f60) << "the frame rate stays";
  EXPECT_EQ(listed(21)->properties, captured.properties);
  // The listing has changed by now, but the card's text follows later, hence the wait.
  ASSERT_TRUE(QTest::qWaitFor(
      [&] { return info_line(0) == "2560x1440 @60.0Hz ( Rendering: Captured @60Hz ) \u270E"; },
      10000));
  // The same change on a display that is off tells the engine to drop it.
  choose(1, "captureFpsDropdown", 4);
  // The second display was never switched on, so its change goes out as a Deactivate that still
  // carries the new rate; choice 4 is 120 frames.
  ASSERT_TRUE(last_sent<native::server_message::Deactivate>());
  EXPECT_EQ(last_sent<native::server_message::Deactivate>()->window.properties.capture_fps,
            native::Fps::f120);
  photograph_all("monitor_items");
  EXPECT_EQ(find_in(item(0), "captureResolutionDropdown")->property("displayText").toString(),
            "Captured")
      << "the labels of another language leave the choice as it was";

  // Clones: whole hertz, named after the display with the first free number.
  click_in(item(1), "cloneMonitorButton");
  ASSERT_TRUE(QTest::qWaitFor([&] { return native_fake.display_requests.size() == 1; }, 10000));
  // 59.94 is cut to 59, not rounded to 60. No other display is called "Studio 1", so the number
  // starts at 1.
  EXPECT_EQ(native_fake.display_requests[0],
            (native::VirtualDisplayConfig{1920, 1080, 110, false, 59, "Studio 1"}));
  // The progress has gone and the pointer leaves the button's tooltip.
  QTest::mouseMove(&window, QPoint(640, 700));
  ASSERT_TRUE(QTest::qWaitFor([&] { return !popup_shown(); }, 10000));
  click_in(item(0), "cloneMonitorButton");
  ASSERT_TRUE(QTest::qWaitFor([&] { return native_fake.display_requests.size() == 2; }, 10000));
  // "Office 1" is taken by display 23, so the clone of "Office" gets the number 2.
  EXPECT_EQ(native_fake.display_requests[1].name, "Office 2");
  EXPECT_EQ(native_fake.display_requests[1].refresh_rate, 60U);

  QTest::mouseMove(&window, QPoint(640, 700));
  ASSERT_TRUE(QTest::qWaitFor([&] { return !popup_shown(); }, 10000));
  click_in(item(2), "removeMonitorButton");
  ASSERT_TRUE(QTest::qWaitFor([&] { return !native_fake.removed_displays.empty(); }, 10000));
  // The request names the display's id, 23, not its position in the list, 2.
  EXPECT_EQ(native_fake.removed_displays, std::vector<std::uint32_t>{23});
}

TEST_F(AdvancedSetupTest, ALaunchWithoutASavedSetUpShowsEveryDisplayWhenNoneIsEnabled) {
  const native::RenderingWindow own = monitor(20, "Air", 1920, 1080, 60);
  ASSERT_TRUE(
      list({own, monitor(21, "Office", 2560, 1440, 60), monitor(22, "Studio", 1920, 1080, 60)}));
  devices.setSelectedDisplayForGlasses(glasses, own);
  storage.setShowInfoDialog("calibrate_13080");
  ASSERT_TRUE(place("DisplayAdvancedSetup { width: parent.width }"));
  // Three displays are listed but two cards are made. Waiting for the second card first makes the
  // absence of a third meaningful.
  ASSERT_TRUE(wait_shown("monitorItem1"));
  EXPECT_FALSE(shows("monitorItem2")) << "the glasses' own display is not offered";
  click("connectButton");
  // All displays start disabled. With nothing chosen, connecting enables both offered ones, 21 and
  // 22, and leaves the glasses' own display off.
  ASSERT_TRUE(QTest::qWaitFor(
      [&] { return listed(21)->properties.enabled && listed(22)->properties.enabled; }, 10000))
      << home.log_text().toStdString();
  EXPECT_FALSE(listed(20)->properties.enabled);
  orvale.stopOrvaleProcessIfRunning();
}

TEST_F(AdvancedSetupTest, AFailedCloneIsShownAndTheProgressCloses) {
  ASSERT_TRUE(list({monitor(21, "Office", 2560, 1440, 60)}));
  ASSERT_TRUE(place("DisplayAdvancedSetup { width: parent.width }"));
  ASSERT_TRUE(wait_shown("monitorItem0"));
  // Set after the card is on screen, so that the clone request is what fails.
  native_fake.refuse_displays = true;
  click_in(item(0), "cloneMonitorButton");
  ASSERT_TRUE(QTest::qWaitFor([&] { return !bars.isEmpty(); }, 10000));
  EXPECT_EQ(bar_texts().back(), "Failed to copy monitor, try again: Failed to add virtual display");
  // The progress dialog has to close on failure too; otherwise the count of open dialogs would
  // stay above zero.
  EXPECT_TRUE(QTest::qWaitFor([&] { return ui.open_dialogs() == 0; }, 10000));
  EXPECT_TRUE(home.log_text().contains("Error copying monitor: Failed to add virtual display"));
}

}  // namespace
}  // namespace tarn::app
