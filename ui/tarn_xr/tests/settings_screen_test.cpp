// The settings page and its licence page in a window on the test display: the language label,
// the glasses tile while the engine is connected, the switches and the reset, photographed.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "screen_window.h"

namespace tarn::app {
namespace {

// Drives the settings page as a user would: each test shows SettingsView, waits until a tile is
// there, clicks it by name, and checks the screen, text, preference or file that results. Folders,
// files and the fake's answers are set up before the step that needs them. A click's effect may
// come later, so most results are awaited, not read at once.
class SettingsScreenTest : public ::testing::Test, public ScreenWindow {
 protected:
  // Gives an empty string when the tile or its tileValue item is missing, so a failed lookup shows
  // up as a failed comparison, not a null access.
  QString value_of(const char* tile) const {
    QQuickItem* found = find(tile);
    QQuickItem* value = found ? find_in(found, "tileValue") : nullptr;
    return value ? value->property("text").toString() : QString();
  }
};

TEST_F(SettingsScreenTest, TheLanguageTileReadsSystemThenTheChosenLanguage) {
  show("SettingsView");
  ASSERT_TRUE(wait_shown("languageTile"));
  EXPECT_EQ(value_of("languageTile"), "System");
  EXPECT_FALSE(shows("glassesSettingsTile")) << "no engine is connected";
  EXPECT_TRUE(shows("openXrTile"));
  for (const char* code : kScreenLanguages) {
    language_switch.select(code);
    photograph("settings_top");
    scroll_to_end("pageScroller");
    photograph("settings_bottom");
    // scroll_to_end left the list at its end; without the return to 0 the next language's
    // settings_top would show the bottom.
    find("pageScroller")->setProperty("contentY", 0);
  }
  language_switch.select("");
  click("languageTile");
  ASSERT_TRUE(wait_shown("LanguageSelectionView"));
  click("language_de");
  ASSERT_TRUE(wait_shown("SettingsView"));
  EXPECT_TRUE(QTest::qWaitFor([&] { return value_of("languageTile") == "Deutsch"; }, 10000));
}

// Back from each sub-page the list is where it was left.
TEST_F(SettingsScreenTest, TheListKeepsItsPlaceAcrossASubPage) {
  show("SettingsView");
  ASSERT_TRUE(wait_shown("licenceTile"));
  for (const auto& [tile, page] :
       {std::pair{"hotkeysTile", "ManageHotkey"}, std::pair{"licenceTile", "LicenceView"},
        std::pair{"gpuTile", "OrvaleGpuSettingsView"}, std::pair{"detectUsbTile", "DetectUsbView"},
        std::pair{"handGesturesTile", "HandGestureSettingsView"}}) {
    SCOPED_TRACE(tile);
    reveal("pageScroller", tile);
    // Read after reveal, which may scroll, and before the click, so it is the place the page has
    // when it is left.
    const double left_at = find("pageScroller")->property("contentY").toDouble();
    click(tile);
    ASSERT_TRUE(wait_shown(page));
    ASSERT_TRUE(wait_settled());
    click("backButton");
    ASSERT_TRUE(wait_shown("SettingsView"));
    ASSERT_TRUE(wait_settled());
    // Pending layout can still move the content, so the position is read after polishing; the
    // comparison has no tolerance.
    ASSERT_TRUE(QQuickTest::qWaitForPolish(&window));
    EXPECT_EQ(find("pageScroller")->property("contentY").toDouble(), left_at);
  }
}

TEST_F(SettingsScreenTest, TheGlassesTileComesWithTheEngineAtTheNextBuild) {
  orvale.init();
  show("SettingsView");
  ASSERT_TRUE(wait_shown("languageTile"));
  EXPECT_FALSE(shows("glassesSettingsTile"));
  native_fake.client_messages->item(native::client_message::Connected{});
  // The message comes while the page is already up; going to SettingsView again builds it anew,
  // and the tile is awaited only then.
  router.go("SettingsView", {}, false);
  ASSERT_TRUE(wait_shown("glassesSettingsTile"));
  click("glassesSettingsTile");
  EXPECT_TRUE(wait_shown("GlassesSettings"));
}

TEST_F(SettingsScreenTest, TheDonationSwitchAndTheResetWorkFromThePage) {
  namespace fs = std::filesystem;
  // The folder's own name holds "json", so a match on the whole path instead of the file name
  // would take notes.txt too.
  const fs::path folder = home.path("json storage").toStdString();
  fs::create_directories(folder);
  for (const char* name : {"app_settings.json", "calibration_data_xreal_one.json", "notes.txt"})
    std::ofstream(folder / name) << "{}";
  native_fake.storage_folder = folder.string();
  show("SettingsView");
  ASSERT_TRUE(wait_shown("languageTile"));
  scroll_to_end("pageScroller");
  click("donationTile");
  EXPECT_TRUE(QTest::qWaitFor([&] { return !storage.showDonationDialog(); }, 10000));
  click("resetTile");
  ASSERT_TRUE(wait_shown("dialogButton1"));
  EXPECT_EQ(text_of("dialogButton1"), "Reset");
  // The label is compared before French changes it; the later click goes by name and works in
  // either language.
  language_switch.select("fr");
  photograph("settings_reset_dialog");
  click("dialogButton1");
  // Waiting for this deletion gives the two checks below a meaning: before the reset has run,
  // those files exist anyway.
  EXPECT_TRUE(QTest::qWaitFor([&] { return !fs::exists(folder / "app_settings.json"); }, 10000));
  EXPECT_TRUE(fs::exists(folder / "calibration_data_xreal_one.json"));
  EXPECT_TRUE(fs::exists(folder / "notes.txt"));
}

TEST_F(SettingsScreenTest, TheLicencePageNamesTheAppAndOpensAPackagesText) {
  QDir().mkpath(files.programFolder() + "/licenses");
  QFile text(files.programFolder() + "/licenses/libhidapi-hidraw0");
  ASSERT_TRUE(text.open(QIODevice::WriteOnly));
  text.write("HIDAPI can be used under one of three licenses.");
  text.close();
  show("SettingsView");
  ASSERT_TRUE(wait_shown("licenceTile"));
  click("licenceTile");
  ASSERT_TRUE(wait_shown("LicenceView"));
  EXPECT_EQ(text_of("licenceVersion"), "v" + app_service.appVersion());
  click("licence_hidapi");
  ASSERT_TRUE(wait_shown("licenceText_hidapi"));
  EXPECT_EQ(text_of("licenceText_hidapi"), "HIDAPI can be used under one of three licenses.");
  // No file was written for this package, so it shows the fallback text, while hidapi above shows
  // its file's content.
  click("licence_glm");
  ASSERT_TRUE(wait_shown("licenceText_glm"));
  EXPECT_EQ(text_of("licenceText_glm"), "The licence text is not installed with this copy.");
  for (const char* code : kScreenLanguages) {
    language_switch.select(code);
    photograph("licence");
  }
}

}  // namespace
}  // namespace tarn::app
