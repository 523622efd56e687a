/*
 * Checks what the WebXR browser's storage puts in the preferences file and reads back from it.
 * Each test opens a stack of three objects over one file: a StorageService, the WebxrPreferences
 * on it and the browser storage on top. Writes finish later and report through a callback, so a
 * test waits for the callback before it looks at the file or reopens the stack. The last test
 * builds WebxrBrowserSetup on the same service to see which search address it starts with.
 */
#include <gtest/gtest.h>

#include <QTest>

#include "app/modules/webxr/webxr_browser_setup.h"
#include "app/services/webxr_preferences.h"
#include "test_support.h"

namespace tarn::app {
namespace {

using webxr::SharedPreferencesWebxrBrowserStorage;
using webxr::WebxrHistoryEntry;
using webxr::WebxrPlayModeBindings;
using webxr::WebxrSessionSettings;

// The browser's storage over a StorageService on a preferences file of the test's own.
class WebxrStorageTest : public ::testing::Test {
 protected:
  // A non-empty text replaces the file before the service reads it; an empty one leaves the file
  // as it is. The upper layers are destroyed first because each is built on the one below.
  SharedPreferencesWebxrBrowserStorage& open(const QByteArray& stored = {}) {
    if (!stored.isEmpty()) home.write_preferences(stored);
    browser.reset();
    preferences.reset();
    service = std::make_unique<StorageService>(home.preferences_file().toStdString());
    service->init();
    preferences = std::make_unique<WebxrPreferences>(*service);
    browser = std::make_unique<SharedPreferencesWebxrBrowserStorage>(*preferences);
    return *browser;
  }
  // Destroys the old service before open() makes another on the same file, so values read
  // afterwards come from the file and not from the old objects' memory.
  SharedPreferencesWebxrBrowserStorage& reopen() {
    browser.reset();
    preferences.reset();
    service.reset();
    return open();
  }
  QByteArray file_text() const {
    QFile file(home.preferences_file());
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
  }
  static void wait(bool& done) {
    ASSERT_TRUE(QTest::qWaitFor([&] { return done; }));
  }

  TestHome home;
  std::unique_ptr<StorageService> service;
  std::unique_ptr<WebxrPreferences> preferences;
  std::unique_ptr<SharedPreferencesWebxrBrowserStorage> browser;
};

TEST_F(WebxrStorageTest, RecordsAreInTheFileWhenTheirWritesCompleteAndReadBackReopened) {
  auto& storage = open();
  const auto bindings = WebxrPlayModeBindings{}
                            .copyWith(&WebxrPlayModeBindings::forwardKeys, {"KeyE"})
                            .copyWith(&WebxrPlayModeBindings::aButtonMouseButtons, {1});
  const auto settings = WebxrSessionSettings{}.copyWith(&WebxrSessionSettings::stereoEnabled, true);
  const QDateTime at(QDate(2025, 3, 7), QTime(10, 0, 0, 250));
  bool visited = false, bound = false, set = false, incognito = false;
  storage.recordVisit({"https://a.example/", "A", at}, [&] { visited = true; });
  storage.setPlayModeBindings(bindings, [&] { bound = true; });
  storage.setSessionSettings(settings, [&] { set = true; });
  storage.setIncognitoModeEnabled(true, [&] { incognito = true; });
  EXPECT_FALSE(visited || bound || set || incognito);
  // The writes complete in the order they were asked for, so waiting for the last covers the other
  // three.
  wait(incognito);
  EXPECT_TRUE(visited && bound && set);
  for (const char* key : {"webxr_browser_history", "webxr_play_mode_bindings",
                          "webxr_session_settings", "incognitoModeEnabled"})
    EXPECT_TRUE(file_text().contains(key)) << key;

  auto& again = reopen();
  EXPECT_EQ(again.getHistory(), (QList<WebxrHistoryEntry>{{"https://a.example/", "A", at}}));
  EXPECT_EQ(again.getPlayModeBindings(), bindings);
  EXPECT_EQ(again.getSessionSettings(), settings);
  EXPECT_TRUE(again.incognitoModeEnabled());
}

TEST_F(WebxrStorageTest, ADamagedTextReadsAsTheDefaultsAndStaysUntilTheNextWrite) {
  // The file itself is valid JSON; the damage is inside the stored strings. The bindings text
  // breaks off within an array, and the history text parses but has a number for its url.
  auto& storage = open(R"({"webxr_play_mode_bindings": "{\"forwardKeys\": [", )"
                       R"("webxr_browser_history": "[{\"url\": 5}]"})");
  EXPECT_EQ(storage.getPlayModeBindings(), WebxrPlayModeBindings{});
  EXPECT_TRUE(storage.getHistory().empty());
  EXPECT_EQ(home.log_text().count("Failed to read the WebXR play-mode bindings: "), 1);
  EXPECT_EQ(home.log_text().count("Failed to read the WebXR browsing history: "), 1);
  bool done = false;
  // A write of another key must carry both damaged texts over unchanged.
  storage.setSessionSettings({}, [&] { done = true; });
  wait(done);
  EXPECT_TRUE(file_text().contains(R"(\"forwardKeys\": [)"));
  EXPECT_TRUE(file_text().contains(R"([{\"url\": 5}])"));

  done = false;
  storage.setPlayModeBindings({}, [&] { done = true; });
  wait(done);
  EXPECT_EQ(reopen().getPlayModeBindings(), WebxrPlayModeBindings{});
  EXPECT_FALSE(file_text().contains(R"(\"forwardKeys\": [)"));
}

TEST_F(WebxrStorageTest, DeletingTheLastEntryRemovesTheKeyFromTheFile) {
  // Of the three stored items, 3 is no object and {} has no url, so one entry is left. It is then
  // removed by an address without the fragment #x.
  auto& storage = open(
      R"({"webxr_browser_history": "[3, {}, {\"url\": \"https://a.example/#x\", \"title\": \"A\"}]"})");
  ASSERT_EQ(storage.getHistory().size(), 1);
  // Empty until the callback runs, which tells an empty remaining list from no answer yet.
  std::optional<QList<WebxrHistoryEntry>> remaining;
  storage.removeHistoryEntry("https://a.example/", [&](auto entries) { remaining = entries; });
  ASSERT_TRUE(QTest::qWaitFor([&] { return remaining.has_value(); }));
  EXPECT_TRUE(remaining->empty());
  EXPECT_FALSE(file_text().contains("webxr_browser_history"));
}

// The browser's home page and searches go to the search engine of the endpoint table, which the
// per-user file overrides.
TEST_F(WebxrStorageTest, TheBrowsersSearchEngineComesFromTheEndpointTable) {
  open(R"({"webxr_browser_history": "[{\"url\": \"https://a.example/\"}]"})");
  WebxrBrowserSetup built_in(*service, Endpoints::built_in(), {});
  EXPECT_EQ(built_in.state().homeAddressUrl(), QUrl("https://www.google.com/"));
  EXPECT_EQ(built_in.state().tabList().tabs()[0].url, "https://www.google.com/");
  EXPECT_EQ(built_in.state().historyEntries().size(), 1);

  const QString file = home.path("endpoints.json");
  QFile out(file);
  ASSERT_TRUE(out.open(QIODevice::WriteOnly));
  out.write(R"({"webxr_search_origin": "http://127.0.0.1:9"})");
  out.close();
  WebxrBrowserSetup overridden(*service, Endpoints::load(file.toStdString()), {});
  // The configured origin has no path; the slash is added on the way, so the address and the first
  // tab both end in one.
  EXPECT_EQ(overridden.state().addressText(), "http://127.0.0.1:9/");
  EXPECT_EQ(overridden.state().tabList().tabs()[0].url, "http://127.0.0.1:9/");
}

}  // namespace
}  // namespace tarn::app
