/*
 * Checks how history, bindings, settings and the incognito switch are kept in a key-value store
 * held in memory. Tests put raw JSON in store.texts or write through the storage, then compare
 * what the storage reads back with what the store holds, its logged errors and its count of
 * writes. Writes finish later through callbacks, so the helpers run the event loop until those
 * arrive.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QTest>
#include <QTimer>

#include <map>

#include "memory_store.h"
#include "test_texts.h"
#include "webxr_browser/browser_storage.h"

namespace webxr {
namespace {

using Entry = WebxrHistoryEntry;
using Entries = QList<WebxrHistoryEntry>;
using testing::MemoryStore;

// Within webxr the name testing means webxr::testing, so GoogleTest's own namespace has to be
// written as ::testing.
class BrowserStorage : public ::testing::Test {
 protected:
  void SetUp() override { testing::use_language("en"); }

  // Also checks that the callback doesn't run inside the call itself, and returns the entries that
  // the storage reports as left.
  Entries remove(const QString& address) {
    std::optional<Entries> remaining;
    storage.removeHistoryEntry(address, [&](Entries entries) { remaining = std::move(entries); });
    EXPECT_FALSE(remaining) << "completed before the write was persisted";
    EXPECT_TRUE(QTest::qWaitFor([&] { return remaining.has_value(); }));
    return remaining.value_or(Entries{});
  }
  void record(const QString& url, const QString& title, const QDateTime& at) {
    bool done = false;
    storage.recordVisit({url, title, at}, [&] { done = true; });
    EXPECT_TRUE(QTest::qWaitFor([&] { return done; }));
  }
  QStringList urls() {
    QStringList list;
    for (const Entry& entry : storage.getHistory())
      list.append(entry.url);
    return list;
  }

  // The store is declared before the storage because members are built in this order and the
  // storage is constructed from it.
  MemoryStore store;
  SharedPreferencesWebxrBrowserStorage storage{store};
  const QDateTime at = QDateTime(QDate(2025, 3, 7), QTime(10, 0));
};

TEST_F(BrowserStorage, NothingStoredReadsAsTheDefaults) {
  EXPECT_TRUE(storage.getHistory().empty());
  EXPECT_EQ(storage.getPlayModeBindings(), WebxrPlayModeBindings{});
  EXPECT_EQ(storage.getSessionSettings(), WebxrSessionSettings{});
  EXPECT_FALSE(storage.incognitoModeEnabled());
  store.texts[WebxrPreference::BrowserHistory] = "";
  store.texts[WebxrPreference::SessionSettings] = "";
  EXPECT_TRUE(storage.getHistory().empty());
  EXPECT_EQ(storage.getSessionSettings(), WebxrSessionSettings{});
  EXPECT_TRUE(store.errors.empty());
}

TEST_F(BrowserStorage, DeletingTheOnlyReadableEntryRemovesTheKey) {
  // The number and the object without an address are skipped on reading without spoiling the list.
  // Deletion works on the readable entries, so removing the only one leaves nothing to write and
  // the key goes as well.
  store.texts[WebxrPreference::BrowserHistory] =
      R"([3, {}, {"url":"https://a.example/","title":"A","visitedAt":"2025-03-07T10:00:00.000"}])";
  ASSERT_EQ(urls(), QStringList{"https://a.example/"});
  EXPECT_TRUE(remove("https://a.example/").empty());
  EXPECT_FALSE(store.text(WebxrPreference::BrowserHistory));
}

TEST_F(BrowserStorage, DeletingAnAddressRemovesItWhateverItsFragment) {
  store.texts[WebxrPreference::BrowserHistory] =
      R"([{"url":"https://a.example/p#one"}, "x", {"url":"https://b.example/"},
          {"url":"https://a.example/p#two"}, {"title":"no address"}])";
  // The address without a fragment matches both #one and #two, so only b.example is left.
  const Entries remaining = remove("https://a.example/p");
  ASSERT_EQ(remaining.size(), 1);
  EXPECT_EQ(remaining.front().url, QString("https://b.example/"));
  EXPECT_EQ(urls(), QStringList{"https://b.example/"});
}

TEST_F(BrowserStorage, UnreadableHistoryIsOneLoggedErrorAndStaysStored) {
  // Unlike a missing address, one of the wrong type fails the whole list, and the good second
  // entry is lost to the reader too. The stored text must survive this, so reading may not write.
  const QString stored = R"([{"url":5,"title":"x"},{"url":"https://a.example/"}])";
  store.texts[WebxrPreference::BrowserHistory] = stored;
  EXPECT_TRUE(storage.getHistory().empty());
  ASSERT_EQ(store.errors.size(), 1);
  EXPECT_THAT(store.errors.front().toStdString(),
              ::testing::StartsWith("Failed to read the WebXR browsing history: invalid type"));
  EXPECT_EQ(store.text(WebxrPreference::BrowserHistory), stored);
  EXPECT_EQ(store.writes, 0);
}

TEST_F(BrowserStorage, DamagedRecordsReadAsDefaultsUntilTheNextWrite) {
  // One text is cut off and the other is an array where an object is expected. Each read logs an
  // error and gives the defaults, but the damaged text stays until a set call replaces it.
  store.texts[WebxrPreference::PlayModeBindings] = "{\"forwardKeys\": [";
  store.texts[WebxrPreference::SessionSettings] = "[90]";
  EXPECT_EQ(storage.getPlayModeBindings(), WebxrPlayModeBindings{});
  EXPECT_EQ(storage.getSessionSettings(), WebxrSessionSettings{});
  EXPECT_EQ(store.errors.size(), 2);
  EXPECT_EQ(store.texts[WebxrPreference::PlayModeBindings], "{\"forwardKeys\": [");
  EXPECT_EQ(store.texts[WebxrPreference::SessionSettings], "[90]");

  const auto bindings =
      WebxrPlayModeBindings{}.copyWith(&WebxrPlayModeBindings::triggerKeys, {"KeyE"});
  const auto settings = WebxrSessionSettings{}.copyWith(&WebxrSessionSettings::fov, 100.0);
  int persisted = 0;
  storage.setPlayModeBindings(bindings, [&] { ++persisted; });
  storage.setSessionSettings(settings, [&] { ++persisted; });
  // Neither callback may run before its write is done, so the count is still 0 straight after both
  // calls.
  EXPECT_EQ(persisted, 0);
  EXPECT_TRUE(QTest::qWaitFor([&] { return persisted == 2; }));
  EXPECT_EQ(storage.getPlayModeBindings(), bindings);
  EXPECT_EQ(storage.getSessionSettings(), settings);
}

TEST_F(BrowserStorage, StoredSettingsKeepTheirValuesUnclamped) {
  // The text value for stereoEnabled is ignored without an error and keeps false. The angle stays
  // 150 in the record and becomes 120 only through clampedFov.
  store.texts[WebxrPreference::SessionSettings] = R"({"fov":150,"stereoEnabled":"x"})";
  const WebxrSessionSettings settings = storage.getSessionSettings();
  EXPECT_EQ(settings, (WebxrSessionSettings{150.0, false, false, 90.0}));
  EXPECT_EQ(settings.clampedFov(), 120.0);
  EXPECT_TRUE(store.errors.empty());
}

TEST_F(BrowserStorage, ClearingRemovesTheKey) {
  record("https://a.example/", "A", at);
  std::optional<Entries> cleared;
  storage.clearHistory([&](Entries entries) { cleared = std::move(entries); });
  EXPECT_TRUE(QTest::qWaitFor([&] { return cleared.has_value(); }));
  EXPECT_TRUE(cleared->empty());
  EXPECT_FALSE(store.text(WebxrPreference::BrowserHistory));
}

TEST_F(BrowserStorage, VisitsGoFirstAndReplaceTheirAddress) {
  record("https://a.example/", "A", at);
  record("https://b.example/", "B", at.addSecs(60));
  // Addresses are compared without their fragment, so this visit replaces the first one and moves
  // to the front with its own address, title and time.
  record("https://a.example/#later", "A again", at.addSecs(120));
  record("", "no address", at.addSecs(180));
  const Entries entries = storage.getHistory();
  ASSERT_EQ(entries.size(), 2);
  EXPECT_EQ(entries[0], (Entry{"https://a.example/#later", "A again", at.addSecs(120)}));
  EXPECT_EQ(entries[1], (Entry{"https://b.example/", "B", at.addSecs(60)}));

  bool done = false;
  storage.setIncognitoModeEnabled(true, [&] { done = true; });
  EXPECT_TRUE(QTest::qWaitFor([&] { return done; }));
  EXPECT_TRUE(storage.incognitoModeEnabled());
  // Taken after the switch itself was written, so an equal count later proves that the incognito
  // visit wrote nothing.
  const int writes = store.writes;
  record("https://c.example/", "C", at.addSecs(240));
  EXPECT_EQ(store.writes, writes);
  EXPECT_EQ(urls(), (QStringList{"https://a.example/#later", "https://b.example/"}));
}

TEST_F(BrowserStorage, HistoryKeepsTheNewestVisits) {
  Entries entries;
  // Visits 0 to 204 go in and the limit is 200, so 0 to 4 fall off the end and 5 is the oldest
  // left.
  for (int i = 0; i < WebxrBrowserStorage::kMaxHistoryEntries + 5; ++i)
    entries = withVisit(entries, {QStringLiteral("https://%1.example/").arg(i), "", at.addSecs(i)});
  ASSERT_EQ(entries.size(), WebxrBrowserStorage::kMaxHistoryEntries);
  EXPECT_EQ(entries.front().url, QString("https://204.example/"));
  EXPECT_EQ(entries.back().url, QString("https://5.example/"));
  // Visiting a known address again keeps the size and moves it to the front, although its time is
  // older than the others: the order follows the calls, not the times.
  entries = withVisit(entries, {"https://100.example/#x", "", at});
  EXPECT_EQ(entries.size(), WebxrBrowserStorage::kMaxHistoryEntries);
  EXPECT_EQ(entries.front().url, QString("https://100.example/#x"));
  EXPECT_EQ(std::ranges::count_if(entries, [](const Entry& e) { return e.url.contains("100."); }),
            1);
}

}  // namespace
}  // namespace webxr
