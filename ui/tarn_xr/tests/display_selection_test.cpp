// The display chooser, the page that stores the glasses' display, the resolution picker and the
// page that adds a virtual display, in a window on the test display over the library's fake.

#include <gtest/gtest.h>

#include "app/modules/display_selection/add_virtual_displays_state.h"
#include "display_setup_window.h"

namespace tarn::app {
namespace {

class DisplaySelectionTest : public ::testing::Test, public DisplaySetupWindow {
 protected:
  void SetUp() override {
    show("HomeView");
    ASSERT_TRUE(wait_settled());
  }
  QVariantMap device_value() const {
    return {{"id", "air"},
            {"name", "XREAL Air"},
            {"productId", glasses.product_id},
            {"vendorId", glasses.vendor_id}};
  }
  QString text_in(const char* outer, const char* inner) const {
    QQuickItem* holder = find(outer);
    QQuickItem* item = holder ? find_in(holder, inner) : nullptr;
    return item ? item->property("text").toString() : QString();
  }
  // Chooses the preset at `index` of the drop-down as a user would.
  void choose_preset(int index) {
    QQuickItem* picker = find("resolutionPicker");
    ASSERT_TRUE(picker);
    ASSERT_TRUE(QMetaObject::invokeMethod(picker, "activated", Q_ARG(int, index)));
  }
};

TEST_F(DisplaySelectionTest, TheChooserWaitsForAListingThenMarksThePrimaryDisplay) {
  QQuickItem* placed = place("DisplaySelectionWidget { width: parent.width }");
  ASSERT_TRUE(placed);
  QSignalSpy chosen(find("displaySelectionWidget"), SIGNAL(selected(QVariant)));
  ASSERT_TRUE(wait_shown("monitorsSpinner")) << "nothing listed yet";
  photograph("display_chooser_waiting");

  native_fake.rendering_windows = {monitor(7, "Xvfb Screen", 1920, 1080, 60, true),
                                   monitor(8, "Office", 2560, 1440, 59.94F)};
  click("refreshMonitorsButton");
  ASSERT_TRUE(wait_shown("monitorCard1"));
  EXPECT_FALSE(shows("monitorsSpinner"));
  EXPECT_EQ(text_in("monitorCard0", "monitorName"), "Xvfb Screen");
  EXPECT_EQ(text_in("monitorCard0", "monitorMode"), "1920x1080 @ 60.0Hz");
  EXPECT_EQ(text_in("monitorCard1", "monitorMode"), "2560x1440 @ 59.94Hz");
  EXPECT_EQ(text_in("monitorCard0", "primaryBadge"), "Primary");
  EXPECT_TRUE(find_in(find("monitorCard0"), "primaryIcon"));
  EXPECT_TRUE(find_in(find("monitorCard0"), "primaryBadge")->parentItem()->isVisible());
  EXPECT_FALSE(find_in(find("monitorCard1"), "primaryBadge")->parentItem()->isVisible());
  EXPECT_TRUE(find_in(find("monitorCard1"), "monitorIcon"));
  photograph_all("display_chooser");

  click("monitorCard1");
  ASSERT_EQ(chosen.size(), 1);
  EXPECT_EQ(chosen.at(0).at(0).toMap()["id"].toUInt(), 8U);
}

TEST_F(DisplaySelectionTest, TheMonitorPageStoresThePickForTheModelAndTheBackArrowNothing) {
  ASSERT_TRUE(list(
      {monitor(7, "Xvfb Screen", 1920, 1080, 60, true), monitor(8, "Office", 2560, 1440, 60)}));
  std::vector<QVariant> results;
  auto open = [&](QVariantMap properties) {
    properties["device"] = device_value();
    router.push("MonitorSelectionView", properties,
                [&](const QVariant& result) { results.push_back(result); });
    ASSERT_TRUE(wait_settled());
    ASSERT_TRUE(wait_shown("monitorCard1"));
  };

  open({});
  EXPECT_EQ(text_of("monitorSelectionTitle"), "Choose Desktop to use for Smart Glasses");
  photograph_all("monitor_selection");
  click("backButton");
  ASSERT_TRUE(QTest::qWaitFor([&] { return results.size() == 1; }, 10000));
  EXPECT_FALSE(results[0].isValid()) << "nothing returned";
  EXPECT_FALSE(storage.selectedDisplayForGlasses(glasses.product_id));
  EXPECT_FALSE(devices.selected_display());

  open({{"pageTitle", "Select display for SteamVR"}});
  EXPECT_EQ(text_of("monitorSelectionTitle"), "Select display for SteamVR");
  click("monitorCard1");
  ASSERT_TRUE(QTest::qWaitFor([&] { return results.size() == 2; }, 10000));
  EXPECT_EQ(results[1].toMap()["id"].toUInt(), 8U);
  EXPECT_EQ(storage.selectedDisplayForGlasses(glasses.product_id), 8);
  ASSERT_TRUE(devices.selected_display());
  EXPECT_EQ(devices.selected_display()->id, 8U);
  EXPECT_EQ(router.currentScreen(), "HomeView");
}

TEST_F(DisplaySelectionTest, ThePickerReportsItsStartOnceAfterTheFirstFrameAndStoresChoices) {
  place("DisplayResolutionPicker { width: 600 }");
  QSignalSpy reports(find("resolutionPicker"), SIGNAL(resolutionChosen(QVariant)));
  ASSERT_TRUE(QTest::qWaitFor([&] { return reports.size() == 1; }, 10000)) << "without a tap";
  EXPECT_EQ(reports.at(0).at(0).toMap()["compositeKey"].toString(), "1920x1080-FHD-16:9");
  EXPECT_EQ(find("resolutionPicker")->property("displayText").toString(), "1920x1080 (FHD 16:9)");
  // Later frames report nothing more.
  for (int frame = 0; frame < 3; ++frame) {
    QSignalSpy drawn(&window, &QQuickWindow::frameSwapped);
    window.update();
    ASSERT_TRUE(drawn.wait(10000));
  }
  EXPECT_EQ(reports.size(), 1);

  choose_preset(11);
  ASSERT_EQ(reports.size(), 2);
  EXPECT_EQ(reports.at(1).at(0).toMap()["compositeKey"].toString(), "2560x1440-2K-16:9");
  EXPECT_EQ(storage.lastSelectedResolution({"2560x1440-2K-16:9"}), "2560x1440-2K-16:9");

  // A picker shown later starts on the stored choice, with its title.
  place("DisplayResolutionPicker { width: 600; title: \"Virtual displays resolution\" }");
  QSignalSpy again(find("resolutionPicker"), SIGNAL(resolutionChosen(QVariant)));
  ASSERT_TRUE(QTest::qWaitFor([&] { return again.size() == 1; }, 10000));
  EXPECT_EQ(again.at(0).at(0).toMap()["width"].toInt(), 2560);
  EXPECT_EQ(find("resolutionPicker")->property("displayText").toString(),
            "Virtual displays resolution: 2560x1440 (2K 16:9)");
}

TEST_F(DisplaySelectionTest, AddingBeforeAPresetIsReportedDoesNothing) {
  AddVirtualDisplaysState adding;
  adding.attach({&displays, &ui});
  EXPECT_EQ(adding.name(), "Virtual Desktop 1");
  adding.addDisplay();
  EXPECT_TRUE(native_fake.display_requests.empty());
}

TEST_F(DisplaySelectionTest, TheAddPageSendsTheChosenSizeRateAndNameAndKeepsItsChoicesOnFailure) {
  ASSERT_TRUE(list({monitor(7, "Virtual Desktop 1", 1920, 1080, 60)}));
  std::vector<QVariant> results;
  router.push("AddVirtualDisplays", {}, [&](const QVariant& result) { results.push_back(result); });
  ASSERT_TRUE(wait_settled());
  ASSERT_TRUE(wait_shown("displaySizeText")) << "the picker reported its start";
  EXPECT_EQ(text_of("displaySizeText"), "Display size: 1920x1080");
  EXPECT_EQ(find("refreshRateDropdown")->property("displayText").toString(), "60 Hz");

  // 1920 x 1200 offers 60, 144 and 240 Hz: it starts at 60.
  choose_preset(13);
  EXPECT_EQ(text_of("displaySizeText"), "Display size: 1920x1200");
  EXPECT_EQ(find("refreshRateDropdown")->property("count").toInt(), 3);
  EXPECT_EQ(find("refreshRateDropdown")->property("displayText").toString(), "60 Hz");

  choose_preset(11);
  click("verticalButton");
  ASSERT_TRUE(QTest::qWaitFor(
      [&] { return text_of("displaySizeText") == "Display size: 1440x2560"; }, 10000));
  photograph_all("add_virtual_display");

  native_fake.refuse_displays = true;
  click("addVirtualMonitorButton");
  ASSERT_TRUE(QTest::qWaitFor([&] { return !bars.isEmpty(); }, 10000));
  EXPECT_EQ(bar_texts().back(),
            "Failed to add desktop, please try again: Failed to add virtual display");
  EXPECT_EQ(router.currentScreen(), "AddVirtualDisplays");
  EXPECT_EQ(text_of("displaySizeText"), "Display size: 1440x2560");
  photograph("add_virtual_display_failed");

  native_fake.refuse_displays = false;
  click("addVirtualMonitorButton");
  ASSERT_TRUE(QTest::qWaitFor([&] { return results.size() == 1; }, 10000));
  const native::VirtualDisplayConfig sent = native_fake.display_requests.back();
  EXPECT_EQ(sent, (native::VirtualDisplayConfig{1440, 2560, 110, false, 60, "Virtual Desktop 2"}));
  EXPECT_EQ(results[0].toMap()["width"].toInt(), 1440);
  EXPECT_EQ(results[0].toMap()["name"].toString(), "Virtual Desktop 2");
  ASSERT_TRUE(wait_settled());
  EXPECT_EQ(router.currentScreen(), "HomeView");
}

}  // namespace
}  // namespace tarn::app
