// VRto3D in game mode, in a window on the native fake, with Steam and the driver's file in the
// test's folder: the configuration editor's saves, drop-downs, endpoint and reset; the SteamVR
// card's chips, its first and second start; photographed in every language.

#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <QCryptographicHash>
#include <QProcess>

#include "app/modules/game_mode/vrto3d_driver_manager.h"
#include "app/modules/game_mode/vrto3d_json_manager.h"
#include "http_transfer_testing/http_fixture.h"
#include "screen_window.h"
#include "tarn_common/qml_services.h"

namespace tarn::app {
namespace {

// Drives the VRto3D editor and the SteamVR card with clicks and key events, then checks what the
// window shows against what lands in default_config.json. A test puts its input file in place
// first, opens the screen, acts, and polls a message, a label or the file, because results arrive
// through the event loop. This fixture points the configuration manager at folders under the
// test's home. SteamVrCardTest adds a local HTTP server and the driver manager, and
// SteamVrDriverChipsTest serves a release feed and an archive from that server.
class Vrto3dScreenTest : public ::testing::Test, public ScreenWindow {
 protected:
  Vrto3dScreenTest() {
    QDir().mkpath(steam_root + "/steamapps");
    QDir().mkpath(config_folder);
    common::expose_services(engine, {&vrto3d});
    vrto3d.init();
    // Both routes into the screens, the editor's push and goNamed for game mode, take
    // devices.selectedDeviceValue() as an argument, so a device has to be selected before either
    // runs.
    devices.set_selected_device(
        native::ArDevice{"air", "XREAL Air", "XREAL", 1, 2, native::ar_device_type::Xreal{}});
  }

  QString config_file() const { return config_folder + "/default_config.json"; }
  // Returns void because a failing ASSERT_ macro returns without a value. Such a failure ends this
  // helper and marks the test failed, but does not itself stop the calling test.
  void write_config(const QByteArray& json) const {
    QFile file(config_file());
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(json);
  }
  // A missing file reads as empty bytes, which config_json() turns into an empty object. Waits can
  // therefore poll a key before the first save has created the file.
  QByteArray config_bytes() const {
    QFile file(config_file());
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
  }
  QJsonObject config_json() const { return QJsonDocument::fromJson(config_bytes()).object(); }

  // Loading happens on opening, so a test that needs particular contents calls write_config()
  // first. The last wait lets the transition finish, so that later clicks meet controls that no
  // longer move.
  void open_editor() {
    show("HomeView");
    ASSERT_TRUE(wait_settled());
    router.push("VrTo3dConfigManager",
                {{"device", devices.selectedDeviceValue()}, {"host", "127.0.0.1"}, {"port", 4242}});
    ASSERT_TRUE(wait_shown("render_widthInput"));
    ASSERT_TRUE(wait_settled());
  }
  // Clears the field as a user would and types `text`.
  void retype(const char* field, const QString& text) {
    // Text inputs are named after their JSON key, so "fov" becomes "fovInput". Drop-downs follow
    // the same scheme with "Box", as choose() does.
    const QByteArray input = QByteArray(field) + "Input";
    // A field further down the list may lie outside the viewport, where a click would miss it, so
    // it is scrolled into view first.
    reveal("vrto3dConfigList", input.constData());
    click(input.constData());
    QTest::keyClick(&window, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(&window, Qt::Key_Backspace);
    // An empty text skips the loop and leaves the field cleared. Only Latin-1 characters can be
    // typed, since toLatin1() gives 0 for others.
    for (const QChar c : text)
      QTest::keyClick(&window, c.toLatin1());
  }
  // Selects by the stored value, not the translated label, so it works in any language. The popup
  // is never opened: the box's activated signal is raised with the index, as a user's pick would
  // raise it.
  void choose(const char* dropdown, const QString& value) {
    QQuickItem* box = find((QByteArray(dropdown) + "Box").constData());
    ASSERT_TRUE(box) << dropdown;
    const QVariantList options = box->property("model").toList();
    // Stays -1 when no option carries the value, so the check below fails and prints the value
    // that was sought.
    int index = -1;
    for (int i = 0; i < options.size(); ++i)
      if (options[i].toMap().value("value").toString() == value) index = i;
    ASSERT_GE(index, 0) << value.toStdString();
    ASSERT_TRUE(QMetaObject::invokeMethod(box, "activated", Q_ARG(int, index)));
  }
  // The actions panel holding `action` has slid in all the way.
  bool actions_slid_in(const char* action) const {
    // Climbs the visual parents and asks the QObject parent of each for a position, because a Qt
    // Quick popup such as a Drawer is not an item itself. The first one found decides: halfway in,
    // at 0.5, the answer is false.
    for (QQuickItem* item = find(action); item; item = item->parentItem()) {
      const QVariant position = item->parent() ? item->parent()->property("position") : QVariant();
      if (position.isValid()) return position.toReal() == 1.0;
    }
    return false;
  }
  // Waiting for visibility alone is not enough: the action is already shown while its panel still
  // slides, and a click aimed then could miss it.
  void run_action(const char* action) {
    click("vrto3dMenuButton");
    ASSERT_TRUE(wait_shown(action));
    ASSERT_TRUE(QTest::qWaitFor([&] { return actions_slid_in(action); }, 10000));
    click(action);
  }
  // Compares the newest message only, so an older one further back cannot satisfy a wait. The
  // empty check comes first because last() needs at least one element.
  bool last_bar_is(const QString& text) const {
    return !bar_texts().isEmpty() && bar_texts().last() == text;
  }

  // Both paths are declared ahead of vrto3d, whose lambda reads them, so they are initialised
  // before it and destroyed after it.
  QString steam_root = home.path("steam");
  QString config_folder = home.path("documents/My Games/vrto3d");
  // The lambda builds the locations from the members on each call. The fixture never creates the
  // "no-home" folder, so the second location leads nowhere.
  Vrto3dJsonManager vrto3d{[this] {
    return vrto3d::SteamLocations{steam_root.toStdString(), home.path("no-home").toStdString(),
                                  home.path("documents").toStdString()};
  }};
};

TEST_F(Vrto3dScreenTest, AClearedIntegerKeepsTheFilesValueAndAClearedRealFailsTheSave) {
  write_config(R"({"render_width": 2560, "fov": 100.0, "future_key": [1]})");
  open_editor();
  EXPECT_EQ(text_of("render_widthInput"), "2560");
  EXPECT_EQ(text_of("fovInput"), "100.0");
  retype("render_width", "");
  click("vrto3dSaveButton");
  ASSERT_TRUE(
      QTest::qWaitFor([&] { return last_bar_is("Configuration saved successfully"); }, 10000))
      << bar_texts().join('|').toStdString();
  EXPECT_EQ(config_json()["render_width"].toInt(), 2560);
  // The file started with three keys and is saved with 34, so saving fills in the settings it
  // lacked and still carries the unknown future_key along.
  EXPECT_EQ(config_json().keys().size(), 34);
  EXPECT_TRUE(config_json().contains("future_key"));

  // The raw bytes are kept, not the parsed object, to show that a refused save leaves the file
  // untouched down to its formatting.
  const QByteArray before = config_bytes();
  retype("fov", "");
  click("vrto3dSaveButton");
  ASSERT_TRUE(QTest::qWaitFor(
      [&] { return last_bar_is("Failed to save config: fov: not a number: \"\""); }, 10000))
      << bar_texts().join('|').toStdString();
  EXPECT_EQ(config_bytes(), before);
}

TEST_F(Vrto3dScreenTest, ANewEndpointPortIsWrittenAndStored) {
  open_editor();
  QQuickItem* port = find("configPortField");
  ASSERT_TRUE(port);
  // Differs from the 4242 that open_editor() passes in, so finding 4343 in the file and in storage
  // proves that the edit got there.
  port->setProperty("text", "4343");
  click("vrto3dSaveButton");
  ASSERT_TRUE(
      QTest::qWaitFor([&] { return config_json()["open_track_port"].toInt() == 4343; }, 10000));
  EXPECT_EQ(storage.steamVRConfig(), (NetworkProtocolConfig{"127.0.0.1", 4343}));
  EXPECT_TRUE(home.log_text().contains("onConfigChanged: 127.0.0.1:4343"));
}

TEST_F(Vrto3dScreenTest, NoneKeepsTheFilesTypeAndWritesNullForAUserKey) {
  write_config(R"({"ctrl_toggle_type": "hold", "user_settings": [{"user_load_key": "VK_F1",
      "user_store_key": "VK_F2", "user_key_type": "switch", "user_depth": 0.5,
      "user_convergence": 3}]})");
  open_editor();
  EXPECT_EQ(text_of("userSetting0Subtitle"), "Load: F1 \u2022 Store: F2 \u2022 Type: Switch");
  // The same empty choice has two outcomes on saving: ctrl_toggle_type keeps the file's "hold",
  // while the user entry's load key becomes null.
  choose("ctrl_toggle_type", "");
  choose("userSetting0LoadKey", "");
  click("vrto3dSaveButton");
  ASSERT_TRUE(
      QTest::qWaitFor([&] { return last_bar_is("Configuration saved successfully"); }, 10000))
      << bar_texts().join('|').toStdString();
  EXPECT_EQ(config_json()["ctrl_toggle_type"].toString(), "hold");
  const QJsonObject entry = config_json()["user_settings"].toArray().at(0).toObject();
  EXPECT_TRUE(entry["user_load_key"].isNull());
  EXPECT_EQ(entry["user_convergence"].toDouble(), 3.0);
  // Parsed JSON cannot tell 3 from 3.0, so the raw text is searched to show that the integer 3
  // from the input was written back as a real.
  EXPECT_TRUE(config_bytes().contains("\"user_convergence\": 3.0"));

  // Reloading reads the null back from disk, and the subtitle then drops its whole "Load:" part
  // instead of showing an empty key.
  run_action("actionReload");
  ASSERT_TRUE(QTest::qWaitFor(
      [&] { return text_of("userSetting0Subtitle") == "Store: F2 \u2022 Type: Switch"; }, 10000))
      << text_of("userSetting0Subtitle").toStdString();
}

TEST_F(Vrto3dScreenTest, ResetWritesTheDefaultsAndShowsThreeUserSettings) {
  // This launch_script is what turns the auto launch switch on. The fov of 120 differs from the
  // default 90, so the reset is visible in both.
  write_config(R"({"fov": 120.0, "launch_script": "xdg-open tarnxr://steamvr"})");
  open_editor();
  EXPECT_EQ(find("autoLaunchSwitch")->property("checked"), true);
  run_action("actionReset");
  ASSERT_TRUE(wait_shown("resetConfirmButton"));
  for (const char* code : kScreenLanguages) {
    language_switch.select(code);
    photograph("vrto3d_reset");
  }
  // The messages and subtitles compared below are English, so the language goes back before the
  // reset is confirmed.
  language_switch.select("en");
  click("resetConfirmButton");
  ASSERT_TRUE(
      QTest::qWaitFor([&] { return last_bar_is("Configuration reset to defaults"); }, 10000))
      << bar_texts().join('|').toStdString();
  // The input had no user_settings at all, so the three entries come from the defaults.
  EXPECT_EQ(config_json()["user_settings"].toArray().size(), 3);
  EXPECT_EQ(config_json()["launch_script"].toString(), "");
  EXPECT_EQ(text_of("fovInput"), "90.0");
  EXPECT_EQ(find("autoLaunchSwitch")->property("checked"), false);
  EXPECT_TRUE(shows("userSetting2Subtitle"));
  EXPECT_EQ(text_of("userSetting1Subtitle"),
            "Load: GUIDE \u2022 Store: NUMPAD5 \u2022 Type: Toggle");
}

TEST_F(Vrto3dScreenTest, KeyDropDownsListByCharacterCodeAndShowDisplayNames) {
  write_config(R"({"ctrl_toggle_type": "sometimes"})");
  open_editor();
  QStringList labels;
  for (const QVariant& option : find("pose_reset_keyBox")->property("model").toList())
    labels << option.toMap().value("label").toString();
  // The count includes the leading "None", which leaves 85 keys.
  ASSERT_EQ(labels.size(), 86);
  EXPECT_EQ(labels.first(), "None");
  // Sorting by character code puts F10 to F19 between F1 and F2, unlike a numeric order, so F2
  // comes directly after F19.
  const qsizetype f1 = labels.indexOf("F1");
  EXPECT_EQ(labels.mid(f1, 3), (QStringList{"F1", "F10", "F11"}));
  EXPECT_EQ(labels.indexOf("F2"), labels.indexOf("F19") + 1);
  // The file sets neither of these two keys, so the boxes show default values under their display
  // names.
  EXPECT_EQ(find("pose_reset_keyBox")->property("currentText"), "NUMPAD7");
  EXPECT_EQ(find("ctrl_toggle_keyBox")->property("currentText"), "RIGHT THUMB");
  // A stored type the list does not know shows as itself and is saved back.
  EXPECT_EQ(find("ctrl_toggle_typeBox")->property("currentText"), "sometimes");
  click("vrto3dSaveButton");
  ASSERT_TRUE(
      QTest::qWaitFor([&] { return last_bar_is("Configuration saved successfully"); }, 10000));
  EXPECT_EQ(config_json()["ctrl_toggle_type"].toString(), "sometimes");
}

TEST_F(Vrto3dScreenTest, AFileThatDoesNotLoadShowsTheError) {
  // A string stands where a real number is required. The editor still opens, but its fields stay
  // empty, as fovInput shows.
  write_config(R"({"fov": "wide"})");
  open_editor();
  EXPECT_TRUE(bar_texts().contains(
      "Failed to load config: type error: fov must be a real number, not string"))
      << bar_texts().join('|').toStdString();
  EXPECT_EQ(text_of("fovInput"), "");
}

TEST_F(Vrto3dScreenTest, TheEditorInEveryLanguage) {
  // Writes the defaults through the manager before the editor opens, so the list has a
  // userSetting0 entry to click and photograph.
  ASSERT_TRUE(vrto3d.resetToDefaults());
  open_editor();
  reveal("vrto3dConfigList", "userSetting0Fold");
  click("userSetting0Fold");
  for (const char* code : kScreenLanguages) {
    language_switch.select(code);
    photograph("vrto3d_editor");
    reveal("vrto3dConfigList", "pose_reset_key");
    photograph("vrto3d_editor_controller");
    scroll_to_end("vrto3dConfigList");
    photograph("vrto3d_editor_user_settings");
    // Scrolls back to the top, otherwise the next language's first picture would show the end of
    // the list.
    find("vrto3dConfigList")->setProperty("contentY", 0);
  }
}

class SteamVrCardTest : public Vrto3dScreenTest {
 protected:
  SteamVrCardTest() { common::expose_services(engine, {&releases}); }
  void open_game_mode() {
    show("HomeView");
    ASSERT_TRUE(wait_settled());
    ASSERT_TRUE(router.goNamed("game-mode", devices.selectedDeviceValue(), QVariantMap{}));
    ASSERT_TRUE(wait_shown("steamVrCard"));
    ASSERT_TRUE(wait_settled());
  }

  // The order of these three members matters: the client reads the server's CA file and the driver
  // manager takes both the client and a server URL. Destruction runs in reverse, so the manager
  // goes first.
  http::testing::HttpFixture server;
  http::HttpClient client{http::HttpClientOptions{.extra_ca_file = server.ca_file()}};
  Vrto3dDriverManager releases{storage, client, server.url("/releases"), ui};
};

// The driver's chips with a feed of one release whose archive Python's zipfile made.
class SteamVrDriverChipsTest : public SteamVrCardTest {
 protected:
  // This work sits in SetUp() because the ASSERT_ macros contain a return and cannot be used in a
  // constructor.
  void SetUp() override {
    ASSERT_TRUE(server.running()) << server.start_error().toStdString();
    QDir().mkpath(steam_root + "/steamapps/common/SteamVR/drivers");
    const QString archive = server.folder() + "/VRto3D.zip";
    QProcess python;
    // With "-c", the argument after the script arrives as sys.argv[1], which is the path the
    // archive is written to.
    python.start("/usr/bin/python3", {"-c", R"(
import sys, zipfile
with zipfile.ZipFile(sys.argv[1], 'w') as z:
    z.writestr('vrto3d/resources/settings/default.vrsettings',
               '{"driver_vrto3d": {"version_number": "v1.9.0"}}')
)",
                                      archive});
    ASSERT_TRUE(python.waitForFinished(30000) && python.exitCode() == 0);
    QFile file(archive);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    // Size and digest are computed from the very bytes the server hands out, so the feed's
    // description matches the download.
    const QJsonObject asset{
        {"name", "VRto3D.zip"},
        {"browser_download_url", server.url("/VRto3D.zip").toString()},
        {"size", bytes.size()},
        {"digest",
         "sha256:" + QString::fromLatin1(
                         QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex())}};
    // A stable release and a later pre-release share the one asset. Their order here is the order
    // of the choices in the dialog.
    const QJsonArray feed{QJsonObject{{"name", "V1.9.0"},
                                      {"updated_at", "2025-02-01T10:00:00Z"},
                                      {"prerelease", false},
                                      {"assets", QJsonArray{asset}}},
                          QJsonObject{{"name", "2.0.0-beta"},
                                      {"updated_at", "2025-03-01T10:00:00Z"},
                                      {"prerelease", true},
                                      {"assets", QJsonArray{asset}}}};
    server.set_routes(
        {{"/releases",
          QJsonArray{QJsonObject{{"status", 200},
                                 {"body", QString::fromUtf8(QJsonDocument(feed).toJson())}}}},
         {"/VRto3D.zip", QJsonArray{http::testing::file_answer(archive)}}});
  }
  // The names must be given in the loop's order, because the lists are compared element by
  // element. Chips outside these five, such as launchSteamVrChip, are not looked at.
  bool chips_are(const QStringList& names) const {
    QStringList shown;
    for (const char* chip : {"autoLaunchChip", "openDriversFolderChip", "uninstallDriverChip",
                             "installDriverChip", "checkUpdateChip"})
      if (shows(chip)) shown << chip;
    return shown == names;
  }
};

TEST_F(SteamVrDriverChipsTest, InstallFromTheDialogThenUninstallShowsTheInstallChipAgain) {
  // Opening the screen without a driver offers the update at once: "Cancel" closes that offer.
  open_game_mode();
  ASSERT_TRUE(QTest::qWaitFor([&] { return shows("dialogButton2"); }, 30000));
  click("dialogButton2");
  // The card's chips can be clicked only once the dialog no longer covers them, hence the wait for
  // it to go.
  ASSERT_TRUE(QTest::qWaitFor([&] { return !shows("dialogButton2"); }, 10000));
  EXPECT_TRUE(chips_are({"autoLaunchChip", "openDriversFolderChip", "installDriverChip"}));
  click("installDriverChip");
  ASSERT_TRUE(QTest::qWaitFor([&] { return shows("downloadStartButton"); }, 30000));
  EXPECT_EQ(text_of("downloadChoice0"), "Stable Release: V1.9.0");
  EXPECT_EQ(text_of("downloadChoice0Subtitle"), "Release Date: 2025-02-01T10:00:00Z");
  EXPECT_EQ(text_of("downloadChoice1"), "Pre-Release: 2.0.0-beta");
  for (const char* code : kScreenLanguages) {
    language_switch.select(code);
    photograph("game_mode_download_dialog");
  }
  language_switch.select("en");
  click("downloadStartButton");
  ASSERT_TRUE(QTest::qWaitFor([&] { return shows("uninstallDriverChip"); }, 30000));
  ASSERT_TRUE(QTest::qWaitFor([&] { return !popup_shown(); }, 10000));
  // The archive says "v1.9.0" and the feed "V1.9.0". The card shows the number without its prefix,
  // and the update check below treats the two as equal.
  EXPECT_EQ(text_of("steamVrDriverVersion"), "Driver Version: 1.9.0");
  EXPECT_TRUE(chips_are(
      {"autoLaunchChip", "openDriversFolderChip", "uninstallDriverChip", "checkUpdateChip"}));
  EXPECT_EQ(text_of("checkUpdateChipText"), "Check Update");
  // The feed also offers 2.0.0-beta, yet the answer is that 1.9.0 is the latest: a pre-release
  // does not count as an update to a stable driver.
  click("checkUpdateChip");
  ASSERT_TRUE(QTest::qWaitFor(
      [&] {
        return bar_texts().contains("You are using the latest version of the SteamVR driver.");
      },
      30000))
      << bar_texts().join('|').toStdString();
  ASSERT_TRUE(QTest::qWaitFor([&] { return !popup_shown(); }, 10000));
  click("uninstallDriverChip");
  ASSERT_TRUE(QTest::qWaitFor([&] { return shows("installDriverChip"); }, 10000));
  EXPECT_FALSE(QFileInfo::exists(steam_root + "/steamapps/common/SteamVR/drivers/vrto3d"));
  EXPECT_TRUE(chips_are({"autoLaunchChip", "openDriversFolderChip", "installDriverChip"}));
}

TEST_F(SteamVrCardTest, WithoutSteamTheCardHasNoChips) {
  // The fixture's constructor created this folder, so it has to be removed before the screen opens
  // and looks for Steam.
  QDir(steam_root).removeRecursively();
  open_game_mode();
  EXPECT_FALSE(shows("autoLaunchChip"));
  EXPECT_FALSE(shows("launchSteamVrChip"));
}

TEST_F(SteamVrCardTest, TogglingAutoLaunchFlipsTheChipAfterTheWrite) {
  // An installed driver is imitated by its settings file alone, from which the card takes the
  // version, "v3.9.1" becoming 3.9.1.
  QDir().mkpath(steam_root + "/steamapps/common/SteamVR/drivers/vrto3d/resources/settings");
  QFile version(steam_root +
                "/steamapps/common/SteamVR/drivers/vrto3d/resources/settings/default.vrsettings");
  ASSERT_TRUE(version.open(QIODevice::WriteOnly));
  version.write(R"({"driver_vrto3d": {"version_number": "v3.9.1"}})");
  version.close();
  open_game_mode();
  EXPECT_EQ(text_of("steamVrDriverVersion"), "Driver Version: 3.9.1");
  EXPECT_EQ(text_of("autoLaunchChipText"), "Enable Auto Launch");
  for (const char* code : kScreenLanguages) {
    language_switch.select(code);
    photograph("game_mode_steamvr");
  }
  language_switch.select("en");
  click("autoLaunchChip");
  // The label names what the next tap would do, so "Disable" means auto launch is on. It changes
  // after the write, so the file can be read without another wait.
  ASSERT_TRUE(QTest::qWaitFor(
      [&] { return text_of("autoLaunchChipText") == "Disable Auto Launch"; }, 10000));
  EXPECT_EQ(config_json()["launch_script"].toString(), "xdg-open tarnxr://steamvr");
  EXPECT_EQ(router.currentScreen(), "GamingModeView");  // the chip's tap starts nothing
  click("autoLaunchChip");
  ASSERT_TRUE(QTest::qWaitFor([&] { return text_of("autoLaunchChipText") == "Enable Auto Launch"; },
                              10000));
  EXPECT_EQ(config_json()["launch_script"].toString(), "");
}

TEST_F(SteamVrCardTest, LaunchSteamVrHandsSteamsAddressToXdgOpen) {
  const QString bin = home.path("bin");
  QDir().mkpath(bin);
  QFile opener(bin + "/xdg-open");
  ASSERT_TRUE(opener.open(QIODevice::WriteOnly));
  opener.write("#!/bin/sh\necho \"$@\" > \"$(dirname \"$0\")/opened\"\necho launched\n");
  opener.close();
  opener.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  const QByteArray path = qgetenv("PATH");
  // Putting the folder in front makes this xdg-open win the lookup, while keeping the old entries
  // lets the script still find dirname.
  qputenv("PATH", bin.toLocal8Bit() + ":" + path);
  open_game_mode();
  click("launchSteamVrChip");
  // The outcome is kept in a variable and asserted only after PATH is restored. An ASSERT_ here
  // would return early and leave the changed PATH to later tests in the process.
  const bool logged = QTest::qWaitFor([&] { return home.log_text().contains("Result: 0"); }, 10000);
  qputenv("PATH", path);
  ASSERT_TRUE(logged) << home.log_text().toStdString();
  QFile opened(bin + "/opened");
  ASSERT_TRUE(opened.open(QIODevice::ReadOnly));
  EXPECT_EQ(opened.readAll(), "steam://rungameid/250820\n");
  EXPECT_TRUE(home.log_text().contains("Result: launched"));
}

TEST_F(SteamVrCardTest, TheFirstStartOpensTheEditorAndTheSecondAsksForTheDisplay) {
  open_game_mode();
  // Nothing has set the checked flag in storage yet, so this start leads to the editor and sets
  // it. The second click finds it set and goes on to the display choice.
  click("steamVrCard");
  ASSERT_TRUE(
      QTest::qWaitFor([&] { return router.currentScreen() == "VrTo3dConfigManager"; }, 10000));
  EXPECT_TRUE(storage.isSteamVRConfigChecked());
  ASSERT_TRUE(wait_shown("render_widthInput"));
  router.pop();
  ASSERT_TRUE(QTest::qWaitFor([&] { return router.currentScreen() == "GamingModeView"; }, 10000));
  ASSERT_TRUE(wait_settled());
  // Starts from 3 so that the 0 expected below must have been written by the start itself. The
  // file also lacks use_open_track, which the start turns on.
  write_config(R"({"display_index": 3})");
  click("steamVrCard");
  ASSERT_TRUE(
      QTest::qWaitFor([&] { return router.currentScreen() == "MonitorSelectionView"; }, 10000));
  ASSERT_TRUE(wait_settled());
  // Leaving the display screen without picking anything does not cancel the start: index 0 is used
  // and the connection screen follows.
  router.pop();
  ASSERT_TRUE(
      QTest::qWaitFor([&] { return router.currentScreen() == "GameModeConnectionView"; }, 10000));
  EXPECT_EQ(config_json()["display_index"].toInt(), 0);
  EXPECT_EQ(config_json()["use_open_track"].toBool(), true);
  EXPECT_TRUE(home.log_text().contains("Selected display index: 0"));
}

TEST_F(SteamVrCardTest, AStartWithAFileThatDoesNotLoadShowsTheError) {
  // Marks the configuration as already checked, so the click skips the editor and goes straight to
  // the display choice.
  storage.setSteamVRConfigChecked();
  write_config(R"({"open_track_port": "4242"})");
  open_game_mode();
  click("steamVrCard");
  ASSERT_TRUE(
      QTest::qWaitFor([&] { return router.currentScreen() == "MonitorSelectionView"; }, 10000));
  ASSERT_TRUE(wait_settled());
  router.pop();
  ASSERT_TRUE(QTest::qWaitFor(
      [&] {
        return bar_texts().contains(
            "Failed to load config: type error: open_track_port must be an integer, not string");
      },
      10000))
      << bar_texts().join('|').toStdString();
  // The load error ends the start: the user is back on the game mode screen and the connection
  // screen does not open.
  EXPECT_EQ(router.currentScreen(), "GamingModeView");
}

}  // namespace
}  // namespace tarn::app
