// The settings page's state on the native library's fake: the reset of the engine's stored
// settings through its dialog, the storage folder's opening, and the switches' preferences.

#include <gtest/gtest.h>

#include <QTest>

#include <filesystem>
#include <fstream>

#include "app/modules/settings/settings_reset.h"
#include "app/modules/settings/settings_state.h"
#include "screen_fixture.h"

namespace tarn::app {
namespace {

namespace fs = std::filesystem;

// Runs SettingsState without a page: a test attaches it to the fixture's services, opens the reset
// dialog, answers it through ui.dialogAction with the recorded dialog's id and a button index, and
// waits for the signal, callback or message that follows. The reset is also called directly on
// folders, and the switches are checked against storage.
class SettingsStateTest : public ::testing::Test, public ScreenHome {
 protected:
  SettingsServices services(std::function<bool(const QString&)> open_folder = {}) {
    return {&storage, nullptr, &devices, &ui, &router, nullptr, std::move(open_folder)};
  }
  // An engine's storage folder: its settings, a calibration, a note and a folder of its own.
  static void fill(const fs::path& folder) {
    // backup.json is a folder despite its name, so the reset has to look at the kind of entry as
    // well as the name.
    fs::create_directories(folder / "backup.json");
    for (const char* name : {"app_settings.json", "glasses_state_XREAL One.json",
                             "calibration_data_xreal_one.json", "notes.txt"}) {
      std::ofstream(folder / name) << "{}";
    }
  }
  static std::vector<std::string> names_in(const fs::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder))
      names.push_back(entry.path().filename().string());
    // Directory iteration has no fixed order, and the expected list is sorted.
    std::sort(names.begin(), names.end());
    return names;
  }
};

TEST_F(SettingsStateTest, TheResetDeletesTheSettingsFilesWhateverTheFolderIsCalled) {
  // A folder whose own path holds "json" or "calibration" is no reason to empty it or spare it.
  for (const char* name : {"storage", "json_storage", "calibration storage"}) {
    SCOPED_TRACE(name);
    const fs::path folder = home.path(name).toStdString();
    fill(folder);
    native_fake.storage_folder = folder.string();
    SettingsState state;
    state.attach(services());
    QSignalSpy done(&state, &SettingsState::resetDone);
    state.showResetDialog();
    ASSERT_EQ(dialogs.size(), 1);
    // Taking the entry empties the list, so the count of 1 holds again for the next folder. Item 0
    // is the dialog's id, item 1 its content.
    const QList<QVariant> shown = dialogs.takeFirst();
    const QVariantMap dialog = shown.at(1).toMap();
    EXPECT_EQ(dialog["title"], "Reset Orvale Settings");
    EXPECT_EQ(dialog["buttons"].toStringList(), (QStringList{"Cancel", "Reset", "Manage"}));
    ui.dialogAction(shown.at(0).toInt(), 1);
    ASSERT_TRUE(QTest::qWaitFor([&] { return done.size() == 1; }, 10000));
    // Five entries less app_settings.json and the glasses state file leaves the three listed
    // below.
    EXPECT_EQ(done.at(0).at(0).toInt(), 2);
    EXPECT_EQ(
        names_in(folder),
        (std::vector<std::string>{"backup.json", "calibration_data_xreal_one.json", "notes.txt"}));
  }
}

TEST_F(SettingsStateTest, TheResetLeavesLinksAndAMissingFolderAlone) {
  const fs::path folder = home.path("linked").toStdString();
  fs::create_directories(folder);
  std::ofstream(home.path("elsewhere.json").toStdString()) << "{}";
  fs::create_symlink(home.path("elsewhere.json").toStdString(), folder / "link.json");
  EXPECT_TRUE(reset_engine_settings(folder).empty());
  // fs::exists follows links, so this holds only while both the link and its target are there.
  EXPECT_TRUE(fs::exists(folder / "link.json"));
  EXPECT_TRUE(reset_engine_settings(home.path("missing").toStdString()).empty());
}

TEST_F(SettingsStateTest, ManageOpensTheStorageFolderAndSaysWhenItCannot) {
  native_fake.storage_folder = home.path("storage").toStdString();
  QStringList opened;
  bool opens = true;
  SettingsState state;
  // The lambda refers to opened and opens, which are declared before state and so outlive it;
  // changing opens alters the answer for the next round.
  state.attach(services([&](const QString& folder) {
    opened << folder;
    return opens;
  }));
  for (bool succeeds : {true, false}) {
    opens = succeeds;
    state.showResetDialog();
    ASSERT_FALSE(dialogs.isEmpty());
    ui.dialogAction(dialogs.takeFirst().at(0).toInt(), 2);
    // opened keeps growing over the rounds: 1 entry after the first, 2 after the second.
    ASSERT_TRUE(QTest::qWaitFor([&] { return opened.size() == (succeeds ? 1 : 2); }, 10000));
  }
  EXPECT_EQ(opened.front(), home.path("storage"));
  // The callback has run by now, but the message about its false answer may follow later, so it
  // gets a wait of its own.
  ASSERT_TRUE(QTest::qWaitFor([&] { return !bar_texts().isEmpty(); }, 10000));
  EXPECT_EQ(bar_texts().back(), "Error opening Orvale storage directory: " + home.path("storage"));
}

TEST_F(SettingsStateTest, TheSwitchesStoreTheirPreferences) {
  SettingsState state;
  state.attach(services());
  EXPECT_TRUE(state.use6dof());
  EXPECT_FALSE(state.dontShowDonation()) << "a fresh install shows the donation dialog";
  // The property is the negation of the stored preference: true here stores false.
  state.setDontShowDonation(true);
  EXPECT_FALSE(storage.showDonationDialog());
  state.setUse6dof(false);
  state.setUsePassthrough(true);
  state.setUseRemote(true);
  state.setUseOpenXr(true);
  EXPECT_FALSE(storage.use6dof());
  EXPECT_TRUE(storage.usePassthroughMode());
  EXPECT_TRUE(storage.shouldUseRemoteDevice());
  EXPECT_TRUE(storage.shouldUseOpenXrDevice());
}

}  // namespace
}  // namespace tarn::app
