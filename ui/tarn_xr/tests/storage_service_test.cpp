/*
 * Runs StorageService against a real preferences file in a test home and checks both what the
 * getters return and what the file holds. The fixture opens the service over optional prepared
 * JSON, the tests set values, and opening the store again shows that a value came from disk and
 * not from memory. Saves are pushed out with flush, which the fixture's helpers call before they
 * drop the service or look at the file. The later tests put a damaged, oversized, special or
 * irreplaceable file in the way and check the log and what is left in the directory.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <QDir>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QSignalSpy>

#include <functional>

#include "app/services/storage_service.h"
#include "test_support.h"

namespace tarn::app {
namespace {

class StorageTest : public ::testing::Test {
 protected:
  // An empty argument writes nothing and keeps the file that is there, which is what reopen
  // depends on. Each call replaces the service, so a reference returned by an earlier call dangles
  // afterwards.
  StorageService& open(const QByteArray& stored = {}) {
    if (!stored.isEmpty()) home.write_preferences(stored);
    storage = std::make_unique<StorageService>(home.preferences_file().toStdString());
    storage->init();
    return *storage;
  }
  // The flush has to come before the reset, so that the values just set are in the file the next
  // service loads. Use the returned reference from here on, not the one from before.
  StorageService& reopen() {
    storage->flush();
    storage.reset();
    return open();
  }
  // Searches the raw bytes of the file for the name in quotes, so "glasses_1234" is not found
  // inside a longer name. A name inside a stored JSON text does not count either, because its
  // closing quote is escaped there and a backslash follows the name. A missing file also answers
  // false.
  bool has_key(const char* key) {
    storage->flush();
    QFile file(home.preferences_file());
    if (!file.open(QIODevice::ReadOnly)) return false;
    return file.readAll().contains(QByteArray("\"") + key + "\"");
  }

  // Declared before the storage, so it is destroyed after it and the directory outlives the
  // service that uses it.
  TestHome home;
  std::unique_ptr<StorageService> storage;
};

// One row of the boolean table. std::function lets a row hold either a member function or a lambda
// that binds an extra argument such as a tooltip name or a glasses id.
struct FlagKey {
  const char* key;
  bool fallback;
  std::function<bool(StorageService&)> get;
  std::function<void(StorageService&, bool)> set;
};

// Every plain boolean key: its default when absent, and that a set value is read back after
// the store is opened again.
TEST_F(StorageTest, BooleanKeysHaveTheirDefaultsAndKeepTheirValues) {
  // The last two rows have composed keys: the tooltip name follows "tooltip." and the number 1234
  // follows "useNative3Dof_".
  std::vector<FlagKey> keys = {
      {"basicMode", false, &StorageService::basicMode, &StorageService::setBasicMode},
      {"incognitoModeEnabled", false, &StorageService::incognitoModeEnabled,
       &StorageService::setIncognitoModeEnabled},
      {"shouldUseOpenXrDevice", false, &StorageService::shouldUseOpenXrDevice,
       &StorageService::setShouldUseOpenXrDevice},
      {"shouldUseRemoteDevice", false, &StorageService::shouldUseRemoteDevice,
       &StorageService::setShouldUseRemoteDevice},
      {"showDonationDialog", true, &StorageService::showDonationDialog,
       &StorageService::setShowDonationDialog},
      {"use6dof", true, &StorageService::use6dof, &StorageService::setUse6dof},
      {"useHandTracking", false, &StorageService::useHandTracking,
       &StorageService::setUseHandTracking},
      {"useLowPowerGpu", false, &StorageService::useLowPowerGpu,
       &StorageService::setUseLowPowerGpu},
      {"usePassthroughMode", false, &StorageService::usePassthroughMode,
       &StorageService::setUsePassthroughMode},
      {"tooltip.connect_orvale_button", true,
       [](StorageService& s) { return s.canShowTooltip("connect_orvale_button"); },
       [](StorageService& s, bool v) { s.setCanShowTooltip("connect_orvale_button", v); }},
      {"useNative3Dof_1234", false, [](StorageService& s) { return s.getUseNative3Dof(1234); },
       [](StorageService& s, bool v) { s.setUseNative3Dof(1234, v); }},
  };
  open();
  for (const auto& key : keys)
    EXPECT_EQ(key.get(*storage), key.fallback) << key.key;
  // Each key gets the opposite of its default, so a write that is lost reads as the default after
  // the reopening and fails the comparison.
  for (const auto& key : keys)
    key.set(*storage, !key.fallback);
  reopen();
  for (const auto& key : keys) {
    EXPECT_EQ(key.get(*storage), !key.fallback) << key.key;
    // Reading back alone would pass if getter and setter agreed on a wrong name; looking in the
    // file pins the stored name, which existing preferences files depend on.
    EXPECT_TRUE(has_key(key.key)) << key.key;
  }
}

// These setters take no value: two of the flags start true and can only be turned off here, the
// other two start false and can only be turned on.
TEST_F(StorageTest, OneWayFlagsWriteTheirFixedValue) {
  auto& s = open();
  EXPECT_TRUE(s.isFirstTime());
  EXPECT_FALSE(s.isSteamVRConfigChecked());
  EXPECT_TRUE(s.canShowInfoDialog("calibrate_2"));
  EXPECT_FALSE(s.isLogged("brand_XREAL"));
  s.setIsFirstTime();
  s.setSteamVRConfigChecked();
  s.setShowInfoDialog("calibrate_2");
  s.setLogged("brand_XREAL");
  auto& again = reopen();
  EXPECT_FALSE(again.isFirstTime());
  EXPECT_TRUE(again.isSteamVRConfigChecked());
  EXPECT_FALSE(again.canShowInfoDialog("calibrate_2"));
  // The flag belongs to one dialog name; dismissing calibrate_2 leaves calibrate_3 to be shown.
  EXPECT_TRUE(again.canShowInfoDialog("calibrate_3"));
  EXPECT_TRUE(again.isLogged("brand_XREAL"));
  EXPECT_TRUE(has_key("info_dialog.calibrate_2"));
  EXPECT_TRUE(has_key("logged_brand_XREAL"));
}

TEST_F(StorageTest, IntegerAndTextKeysAreAbsentUntilSetAndRemovedByNone) {
  auto& s = open();
  // EXPECT_FALSE on an optional tests whether a value is present, not whether it is zero.
  EXPECT_FALSE(s.orvaleProcessId());
  EXPECT_FALSE(s.selectedDisplayForGlasses(1234));
  EXPECT_FALSE(s.githubEtag());
  EXPECT_FALSE(s.githubReleases());
  s.setOrvaleProcessId(4321);
  s.setSelectedDisplayForGlasses(1234, 7);
  // The tag contains quotes itself, so it comes back whole only if the file escapes and unescapes
  // them.
  s.setGithubEtag(QString("W/\"abc\""));
  s.setGithubReleases(QString("[]"));
  s.setWebxrBrowserHistory("[]");
  auto& again = reopen();
  EXPECT_EQ(again.orvaleProcessId(), 4321);
  EXPECT_EQ(again.selectedDisplayForGlasses(1234), 7);
  EXPECT_FALSE(again.selectedDisplayForGlasses(5678));
  EXPECT_EQ(again.githubEtag(), QString("W/\"abc\""));
  EXPECT_EQ(again.webxrBrowserHistory(), QString("[]"));
  // Setting none erases the key instead of storing a null. The has_key calls below flush first, so
  // they see the removal in the file.
  again.setOrvaleProcessId(std::nullopt);
  again.setSelectedDisplayForGlasses(1234, std::nullopt);
  again.setGithubEtag(std::nullopt);
  EXPECT_FALSE(has_key("orvaleProcessId"));
  EXPECT_FALSE(has_key("glasses_1234"));
  EXPECT_FALSE(has_key("github_etag"));
}

// One row of the text table; the getter gives an optional, so absent and present stay distinct.
struct TextKey {
  const char* key;
  std::function<std::optional<QString>(StorageService&)> get;
  std::function<void(StorageService&, const QString&)> set;
};

// Every text key: absent until set, and a set value read back after the store is opened again.
TEST_F(StorageTest, TextKeysAreAbsentUntilSetAndKeepTheirValues) {
  const std::vector<TextKey> keys = {
      {"github_etag", &StorageService::githubEtag,
       [](StorageService& s, const QString& v) { s.setGithubEtag(v); }},
      {"github_releases", &StorageService::githubReleases,
       [](StorageService& s, const QString& v) { s.setGithubReleases(v); }},
      {"webxr_browser_history", &StorageService::webxrBrowserHistory,
       &StorageService::setWebxrBrowserHistory},
      {"webxr_play_mode_bindings", &StorageService::webxrPlayModeBindings,
       [](StorageService& s, const QString& v) { s.setWebxrPlayModeBindings(v); }},
      {"webxr_session_settings", &StorageService::webxrSessionSettings,
       &StorageService::setWebxrSessionSettings},
  };
  open();
  for (const auto& key : keys)
    EXPECT_FALSE(key.get(*storage)) << key.key;
  // Each value carries its own key name, for example {"of": "github_etag"}, so two keys that were
  // swapped or shared would show up as the wrong text.
  for (const auto& key : keys)
    key.set(*storage, QStringLiteral("{\"of\": \"%1\"}").arg(key.key));
  reopen();
  for (const auto& key : keys) {
    EXPECT_EQ(key.get(*storage), QStringLiteral("{\"of\": \"%1\"}").arg(key.key)) << key.key;
    EXPECT_TRUE(has_key(key.key)) << key.key;
  }
}

// An enumeration name that is not known reads as the default, while "dxc" next to it is still
// understood.
TEST_F(StorageTest, EnumerationNamesDefaultWhenUnknown) {
  auto& s = open(R"({"gpuBackendPreference": "metal", "dx12CompilerPreference": "dxc"})");
  EXPECT_EQ(s.gpuBackendPreference(), GpuBackendPreference::Auto);
  EXPECT_EQ(s.dx12CompilerPreference(), Dx12CompilerPreference::Dxc);
  // Unlike a value that fails to decode, an unknown name stays in the file after it has been read.
  EXPECT_TRUE(has_key("gpuBackendPreference"));
  s.setGpuBackendPreference(GpuBackendPreference::Vulkan);
  EXPECT_EQ(reopen().gpuBackendPreference(), GpuBackendPreference::Vulkan);
}

TEST_F(StorageTest, JsonValuesRoundTrip) {
  auto& s = open();
  // On an empty store the configurations fall back to their defaults, while the optional values
  // report none and the asset list is empty.
  EXPECT_EQ(s.openTrackConfig(), NetworkProtocolConfig::default_config());
  EXPECT_EQ(s.mouseEventHandlerConfig(), MouseEventHandlerConfig::default_config());
  EXPECT_FALSE(s.supportedGpuBackends());
  EXPECT_FALSE(s.getImuFilterType());
  EXPECT_TRUE(s.immersiveAssets().empty());
  s.setOpenTrackConfig({"192.168.1.20", 5000});
  s.setSteamVRConfig({"127.0.0.1", 4243});
  s.setWebSocketHandlerConfig({"localhost", 8080});
  s.setMouseEventHandlerConfig({1500.5, true});
  s.setSupportedGpuBackends({true, false});
  s.setImuFilterType(ImuFilterType(imu_filter::Mahony{0.5, 0.01}));
  s.setImmersiveAssets({{"studio", "/assets/studio.hdr"}});
  // The identifier given here becomes part of the key, "hotkey_recenter", so each hotkey is stored
  // and removed on its own.
  s.setHotkey(
      "recenter",
      HotkeyRecord{
          "recenter", {std::nullopt, 458771}, {{HotkeyModifier::Control}}, HotkeyScope::System});
  auto& again = reopen();
  // The parentheses around the braced values keep the preprocessor from taking their commas as
  // separators between macro arguments.
  EXPECT_EQ(again.openTrackConfig(), (NetworkProtocolConfig{"192.168.1.20", 5000}));
  EXPECT_EQ(again.steamVRConfig(), (NetworkProtocolConfig{"127.0.0.1", 4243}));
  EXPECT_EQ(again.webSocketHandlerConfig(), (NetworkProtocolConfig{"localhost", 8080}));
  EXPECT_EQ(again.mouseEventHandlerConfig(), (MouseEventHandlerConfig{1500.5, true}));
  EXPECT_EQ(again.supportedGpuBackends(), (SupportedGpuBackends{true, false}));
  EXPECT_EQ(again.getImuFilterType(), ImuFilterType(imu_filter::Mahony{0.5, 0.01}));
  EXPECT_EQ(again.immersiveAssets(),
            (std::vector<ImmersiveAsset>{{"studio", "/assets/studio.hdr"}}));
  // An assertion and not an expectation, because the next line dereferences the optional.
  ASSERT_TRUE(again.hotkey("recenter"));
  EXPECT_EQ(again.hotkey("recenter")->key.usage_code, 458771);
  EXPECT_FALSE(again.hotkey("backToOrvale"));
  again.setHotkey("recenter", std::nullopt);
  EXPECT_FALSE(has_key("hotkey_recenter"));
}

// A stored value that fails to decode is logged, removed and read as the default.
TEST_F(StorageTest, UnreadableValuesAreLoggedRemovedAndDefaulted) {
  struct Case {
    const char* key;
    std::function<bool(StorageService&)> reads_default;
  };
  // Each reader returns true when its getter gives the default or none. The resolution getter
  // needs the list of presets, so its stored text can be judged only at the time of the call.
  std::vector<Case> cases = {
      {"openTrackConfig",
       [](StorageService& s) { return s.openTrackConfig() == NetworkProtocolConfig{}; }},
      {"steamVRConfig",
       [](StorageService& s) { return s.steamVRConfig() == NetworkProtocolConfig{}; }},
      {"webSocketHandlerConfig",
       [](StorageService& s) { return s.webSocketHandlerConfig() == NetworkProtocolConfig{}; }},
      {"mouseEventHandlerConfig",
       [](StorageService& s) { return s.mouseEventHandlerConfig() == MouseEventHandlerConfig{}; }},
      {"supportedGpuBackends", [](StorageService& s) { return !s.supportedGpuBackends(); }},
      {"imuFilterType", [](StorageService& s) { return !s.getImuFilterType(); }},
      {"immersiveAssets", [](StorageService& s) { return s.immersiveAssets().empty(); }},
      {"hotkey_recenter", [](StorageService& s) { return !s.hotkey("recenter"); }},
      {"lastSelectedResolution",
       [](StorageService& s) { return !s.lastSelectedResolution({"1920x1080-FHD-16:9"}); }},
      {"basicMode", [](StorageService& s) { return !s.basicMode(); }},
      {"orvaleProcessId", [](StorageService& s) { return !s.orvaleProcessId(); }},
  };
  // Each value is wrong in its own way: a missing port, a port in quotes, text that is no JSON, a
  // sensitivity without a fraction, a missing field, an unknown filter name, a resolution outside
  // the presets, or a value of the wrong JSON type. Of the three assets only the middle one is
  // malformed, yet the whole list is dropped.
  auto& s = open(R"({
    "openTrackConfig": "{\"host\": \"127.0.0.1\"}",
    "steamVRConfig": "{\"host\": \"127.0.0.1\", \"port\": \"4242\"}",
    "webSocketHandlerConfig": "not json",
    "mouseEventHandlerConfig": "{\"sensitivity\": 1500, \"invert\": true}",
    "supportedGpuBackends": "{\"vulkan\": true}",
    "imuFilterType": "{\"Kalman\": {}}",
    "immersiveAssets": ["{\"name\": \"a\", \"path\": \"/a\"}", "{\"name\": 5}", "{\"name\": \"c\", \"path\": \"/c\"}"],
    "hotkey_recenter": "{\"identifier\": \"x\", \"key\": {}}",
    "lastSelectedResolution": "1234x5-Odd-1:1",
    "basicMode": "yes",
    "orvaleProcessId": true
  })");
  for (const auto& c : cases) {
    // The getter runs before the file is searched, since reading the value is what can lead to its
    // removal.
    EXPECT_TRUE(c.reads_default(s)) << c.key;
    EXPECT_FALSE(has_key(c.key)) << c.key;
    EXPECT_TRUE(
        home.log_text().contains(QStringLiteral("Failed to read the preference %1: ").arg(c.key)))
        << c.key;
  }
}

// The stored readers' own rules: a port must be a JSON integer, a sensitivity a JSON real, and
// a missing or null invert reads as false.
TEST_F(StorageTest, ServerRecordsFollowTheirStoredForms) {
  struct Case {
    const char* text;
    std::optional<MouseEventHandlerConfig> read;  // none: the default, and the key is gone
  };
  // The spelling of the number decides: 1500.0 and 1e3 are reals and are accepted, 1500 is an
  // integer and is refused. A null is allowed for invert but not for sensitivity, and a repeated
  // field or an array in place of the object refuses the whole record.
  const std::vector<Case> cases = {
      {R"({"sensitivity": 1500.0})", MouseEventHandlerConfig{1500.0, false}},
      {R"({"sensitivity": 1500.0, "invert": null})", MouseEventHandlerConfig{1500.0, false}},
      {R"({"invert": true, "sensitivity": 1e3})", MouseEventHandlerConfig{1000.0, true}},
      {R"({"sensitivity": 1500})", std::nullopt},
      {R"({"sensitivity": null, "invert": true})", std::nullopt},
      {R"({"invert": true})", std::nullopt},
      {R"({"sensitivity": 2500.5, "invert": "yes"})", std::nullopt},
      {R"({"sensitivity": 2500.5, "sensitivity": 2.0})", std::nullopt},
      {R"([2500.5, true])", std::nullopt},
  };
  for (const auto& c : cases) {
    QJsonObject stored;
    // The record is stored as text inside the outer document, so QJsonDocument only escapes it and
    // the spelling of 1500.0 survives; as a nested object the number could be written out as 1500.
    stored["mouseEventHandlerConfig"] = QString::fromUtf8(c.text);
    // Each case writes a new file, so a key removed by the case before does not affect this one.
    auto& s = open(QJsonDocument(stored).toJson());
    EXPECT_EQ(s.mouseEventHandlerConfig(), c.read.value_or(MouseEventHandlerConfig{})) << c.text;
    // Accepted text must still be in the file after the read, refused text must be gone.
    EXPECT_EQ(has_key("mouseEventHandlerConfig"), c.read.has_value()) << c.text;
  }
  // A port in quotes is refused although its digits form a valid number, and the whole record goes
  // with it.
  auto& s = open(R"({"openTrackConfig": "{\"host\":\"127.0.0.1\",\"port\":\"4242\"}"})");
  EXPECT_EQ(s.openTrackConfig(), NetworkProtocolConfig::default_config());
  EXPECT_FALSE(has_key("openTrackConfig"));
  s.setMouseEventHandlerConfig({2000.0, false});
  EXPECT_EQ(reopen().mouseEventHandlerConfig(), MouseEventHandlerConfig{});
}

TEST_F(StorageTest, EmptyImuFilterTextIsNoFilterAndStays) {
  auto& s = open(R"({"imuFilterType": ""})");
  EXPECT_FALSE(s.getImuFilterType());
  // Here the key is kept and nothing is logged, in contrast to a filter text that cannot be
  // decoded.
  EXPECT_TRUE(has_key("imuFilterType"));
  EXPECT_FALSE(home.log_text().contains("imuFilterType"));
}

TEST_F(StorageTest, ResolutionMatchesAPresetKey) {
  auto& s = open();
  s.setLastSelectedResolution("2560x1080-UltraWide-21:9");
  // The getter returns the stored text only if it is among the presets passed in, so the caller
  // has to supply the current list.
  EXPECT_EQ(s.lastSelectedResolution({"1920x1080-FHD-16:9", "2560x1080-UltraWide-21:9"}),
            QString("2560x1080-UltraWide-21:9"));
}

TEST_F(StorageTest, LanguageChoiceFeedsTheCell) {
  auto& s = open(R"({"appLocale": "ja"})");
  EXPECT_EQ(s.appLocaleCell(), "ja");
  QSignalSpy changes(&s, &StorageService::appLocaleChanged);
  // "iw" is the old language code for Hebrew; it is stored and reported under the current code
  // "he".
  s.setAppLocale("iw");
  EXPECT_EQ(s.appLocale(), QString("he"));
  EXPECT_EQ(s.appLocaleCell(), "he");
  // The region is dropped, so "de_AT" becomes plain "de".
  s.setAppLocale("de_AT");
  EXPECT_EQ(s.appLocale(), QString("de"));
  s.setAppLocale("");
  EXPECT_FALSE(s.appLocale());
  EXPECT_EQ(s.appLocaleCell(), "");
  EXPECT_FALSE(has_key("appLocale"));
  // One signal for each of the three setAppLocale calls. The "ja" from the file was loaded before
  // the spy was attached and is not counted.
  EXPECT_EQ(changes.count(), 3);
  EXPECT_FALSE(open(R"({"appLocale": ""})").appLocale());
}

TEST_F(StorageTest, DamagedFileIsKeptAsideAndTheStoreStartsEmpty) {
  auto& s = open(R"({"basicMode": true,)");
  EXPECT_FALSE(s.basicMode());
  // The unreadable file is kept under the added suffix ".damaged", so its contents can still be
  // recovered once a new file is saved.
  EXPECT_TRUE(QFile::exists(home.preferences_file() + ".damaged"));
  EXPECT_TRUE(home.log_text().contains("cannot be read"));
  s.setBasicMode(true);
  EXPECT_TRUE(reopen().basicMode());
}

// A FIFO in the file's place would hold the UI for ever; it is left as it is, unread.
TEST_F(StorageTest, AFifoInThePlaceOfTheFileIsLeftAndTheStoreStartsEmpty) {
  const QString file = home.preferences_file();
  // Nothing has written to the home yet, and mkfifo does not create missing parent directories.
  QDir().mkpath(QFileInfo(file).path());
  ASSERT_EQ(::mkfifo(file.toLocal8Bit().constData(), 0600), 0);
  // Opened without prepared text, so that the fixture does not write to the FIFO. has_key must not
  // be used in this test either: opening a FIFO for reading waits until a writer appears.
  auto& s = open();
  EXPECT_FALSE(s.basicMode());
  EXPECT_TRUE(home.log_text().contains("it is left as it is: not a regular file"))
      << home.log_text().toStdString();
  // A damaged file is moved aside, but a FIFO is not even renamed.
  EXPECT_FALSE(QFile::exists(file + ".damaged"));
  EXPECT_TRUE(QFileInfo(file).exists());
}

TEST_F(StorageTest, AFileOverTheLimitIsKeptAsideAsDamaged) {
  // The filler alone has kLargestFile bytes, so the JSON around it takes the file over the limit.
  // The text is valid JSON, which leaves its size as the reason for refusing it.
  auto& s = open("{\"basicMode\": true, \"x\": \"" +
                 QByteArray(PreferencesStore::kLargestFile, 'x') + "\"}");
  EXPECT_FALSE(s.basicMode());
  EXPECT_TRUE(QFile::exists(home.preferences_file() + ".damaged"));
  EXPECT_TRUE(home.log_text().contains("more than a preferences file may have"));
}

TEST_F(StorageTest, AFailedSaveLogsItsCauseAndLeavesNoTemporaryFile) {
  auto& s = open(R"({"basicMode": false})");
  const QString file = home.preferences_file();
  QFile::remove(file);
  // A directory with something in it now stands at the file's path, so the finished text cannot be
  // put in its place.
  QDir().mkpath(file + "/occupied");
  s.setBasicMode(true);
  storage->flush();
  EXPECT_TRUE(home.log_text().contains("Failed to save the preferences: cannot write " + file +
                                       ": Is a directory (os error 21)"))
      << home.log_text().toStdString();
  EXPECT_TRUE(QDir(file + "/occupied").exists());
  // Hidden entries are listed too, so a leftover temporary file would be found even if its name
  // began with a dot.
  EXPECT_EQ(QDir(home.path("xdg_config_home/tarnxr"))
                .entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
            QStringList{"preferences.json"});
}

// The old file cannot be replaced (immutable): the save fails at the rename, the old preferences
// stay as they were and the new text's temporary file is gone.
TEST_F(StorageTest, ASaveWhoseRenameFailsKeepsTheOldFile) {
  const QByteArray stored = R"({"basicMode": false})";
  auto& s = open(stored);
  const QString file = home.preferences_file();
  // Setting the immutable attribute needs privileges and a file system that supports it. A missing
  // chattr also gives a nonzero result and skips the test.
  if (QProcess::execute("chattr", {"+i", file}) != 0) GTEST_SKIP() << "chattr +i is not allowed";
  // Clears the attribute when the test body ends, also when an ASSERT returns early. Without it
  // the file could not be deleted afterwards.
  struct Mutable {
    QString file;
    ~Mutable() { QProcess::execute("chattr", {"-i", file}); }
  } restore{file};
  s.setBasicMode(true);
  storage->flush();
  EXPECT_TRUE(home.log_text().contains("Failed to save the preferences: cannot write " + file +
                                       ": Operation not permitted (os error 1)"))
      << home.log_text().toStdString();
  QFile kept(file);
  ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
  // Compared byte for byte, so even a rewrite with the same meaning would be noticed.
  EXPECT_EQ(kept.readAll(), stored);
  EXPECT_EQ(QDir(home.path("xdg_config_home/tarnxr"))
                .entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
            QStringList{"preferences.json"});
}

}  // namespace
}  // namespace tarn::app
