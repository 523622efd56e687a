// The pages the settings open, in a window on the test display: hand gestures, the GPU choices
// and the first-run page, photographed in every language.

#include <gtest/gtest.h>

#include "screen_window.h"

namespace tarn::app {
namespace {

// Opens settings pages one at a time in a real window and checks both directions between page and
// storage: stored values decide what is shown at first, and clicks must reach the storage. The
// clicks act on named items and don't depend on the language, so a test may go on in the last
// photographed one. Effects of a click are mostly polled, since storing and redrawing need not be
// finished when the click returns.
class SettingsPagesScreenTest : public ::testing::Test, public ScreenWindow {
 protected:
  bool radio_checked(const char* card) const {
    QQuickItem* found = find(card);
    QQuickItem* radio = found ? find_in(found, "radio") : nullptr;
    return radio && radio->property("checked").toBool();
  }
  // The item must exist, so wait for the page to be shown before calling this.
  qreal opacity_of(const char* name) const { return find(name)->opacity(); }
};

TEST_F(SettingsPagesScreenTest, HandTrackingIsOffOnAFreshInstallAndStoredWhenSwitched) {
  show("HandGestureSettingsView");
  ASSERT_TRUE(wait_shown("handTrackingTile"));
  EXPECT_FALSE(find_in(find("handTrackingTile"), "tileSwitch")->property("checked").toBool());
  EXPECT_TRUE(shows("gesture3"));
  for (const char* code : kScreenLanguages) {
    language_switch.select(code);
    photograph("hand_gestures");
  }
  click("handTrackingTile");
  // The stored value and the switch are awaited separately: the click has to change both.
  EXPECT_TRUE(QTest::qWaitFor([&] { return storage.useHandTracking(); }, 10000));
  EXPECT_TRUE(QTest::qWaitFor(
      [&] { return find_in(find("handTrackingTile"), "tileSwitch")->property("checked").toBool(); },
      10000));
}

TEST_F(SettingsPagesScreenTest, TheGpuPageShowsWhatIsStoredAndDimsTheCompilerForVulkan) {
  // An unknown stored back end: the store is opened again on it.
  home.write_preferences(R"({"gpuBackendPreference": "metal"})");
  // The storage was set up before the test body ran, so it has to read the newly written
  // preferences before the page is opened.
  storage.init();
  show("OrvaleGpuSettingsView");
  ASSERT_TRUE(wait_shown("backend_auto"));
  // "metal" matches none of the choices, so the page falls back to auto.
  EXPECT_TRUE(radio_checked("backend_auto"));
  EXPECT_TRUE(radio_checked("compiler_fxc"));
  EXPECT_EQ(opacity_of("compilerGroup"), 1.0);
  EXPECT_FALSE(find_in(find("lowPowerTile"), "tileSwitch")->property("checked").toBool());
  for (const char* code : kScreenLanguages) {
    language_switch.select(code);
    photograph("gpu_settings");
  }
  language_switch.select("en");

  click("backend_vulkan");
  // Tests a bound, not an exact opacity, so the dimmed shade may change as long as it stays below
  // 0.6.
  ASSERT_TRUE(QTest::qWaitFor([&] { return opacity_of("compilerGroup") < 0.6; }, 10000));
  EXPECT_EQ(storage.gpuBackendPreference(), GpuBackendPreference::Vulkan);
  EXPECT_FALSE(radio_checked("backend_auto"));
  // The dimmed group still takes clicks: the compiler is stored while Vulkan stays selected.
  click("compiler_dxc");
  EXPECT_TRUE(QTest::qWaitFor(
      [&] { return storage.dx12CompilerPreference() == Dx12CompilerPreference::Dxc; }, 10000));
  EXPECT_TRUE(radio_checked("compiler_dxc"));
  photograph("gpu_settings_vulkan");
  click("backend_dx12");
  ASSERT_TRUE(QTest::qWaitFor([&] { return opacity_of("compilerGroup") == 1.0; }, 10000));
  click("lowPowerTile");
  EXPECT_TRUE(QTest::qWaitFor([&] { return storage.useLowPowerGpu(); }, 10000));
}

TEST_F(SettingsPagesScreenTest, TheFirstRunPageOffersContinueOnlyWithNothingBelowIt) {
  show("AppInfoView");
  ASSERT_TRUE(wait_shown("continueButton"));
  EXPECT_EQ(text_of("checkDocsText"), "Check the docs for app setup instructions");
  EXPECT_TRUE(shows("appControlDocsButton"));
  EXPECT_TRUE(shows("supportUsButton"));
  for (const char* code : kScreenLanguages) {
    language_switch.select(code);
    photograph("app_info");
  }
  language_switch.select("en");
  click("continueButton");
  ASSERT_TRUE(wait_shown("HomeView"));
  // A depth of 1 shows that Home replaced the first-run page; there is nothing to go back to.
  EXPECT_EQ(router.depth(), 1);
  // Now the same page is opened on top of Home, with an empty handler as no result is wanted.
  router.push("AppInfoView", {}, common::AppRouter::ResultHandler{});
  ASSERT_TRUE(wait_shown("appControlDocsButton"));
  // The absence check below does not wait, so the transition has to be over first.
  ASSERT_TRUE(wait_settled());
  EXPECT_FALSE(shows("continueButton"));
}

}  // namespace
}  // namespace tarn::app
