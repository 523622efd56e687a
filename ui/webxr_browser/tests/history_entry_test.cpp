#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "test_texts.h"
#include "webxr_browser/history_entry.h"
#include "webxr_browser/visit_time.h"

namespace webxr {
namespace {

using Entry = WebxrHistoryEntry;

class HistoryEntry : public ::testing::Test {
 protected:
  void SetUp() override { testing::use_language("en"); }
};

QDateTime local(const char* text) {
  return QDateTime::fromString(text, Qt::ISODateWithMs);
}

TEST_F(HistoryEntry, ListKeepsObjectsWithAnAddressInOrder) {
  const auto entries = Entry::listFromJsonString(
      R"([3, {}, {"url":"https://a.example/x","title":"A","visitedAt":"2025-03-07T10:00:00.250"},
          "text", {"url":null,"title":"none"}, {"url":"","title":""},
          {"url":"about:blank","title":null,"visitedAt":"2025-03-07T09:00:00Z","more":{"x":[1]}}])");
  ASSERT_TRUE(entries) << entries.error();
  ASSERT_EQ(entries->size(), 2);
  EXPECT_EQ((*entries)[0], (Entry{"https://a.example/x", "A", local("2025-03-07T10:00:00.250")}));
  EXPECT_EQ((*entries)[1].url, QString("about:blank"));
  EXPECT_EQ((*entries)[1].title, QString());
  EXPECT_EQ((*entries)[1].visitedAt, QDateTime(QDate(2025, 3, 7), QTime(9, 0), Qt::UTC));
}

TEST_F(HistoryEntry, WhatIsNoListReadsEmptyAndBadMembersAreErrors) {
  for (const char* stored : {"{}", "\"x\"", "5", "null"}) {
    auto entries = Entry::listFromJsonString(stored);
    ASSERT_TRUE(entries) << stored;
    EXPECT_TRUE(entries->empty()) << stored;
  }
  for (const char* stored : {"not json", "[", R"([{"url":5}])", R"([{"url":"a","title":true}])",
                             R"([{"url":"a","title":["t"]}])", "[] x"})
    EXPECT_FALSE(Entry::listFromJsonString(stored)) << stored;
}

TEST_F(HistoryEntry, AMissingOrUnreadableVisitTimeIsTheTimeOfReading) {
  for (const char* stored : {R"([{"url":"a"}])", R"([{"url":"a","visitedAt":5}])",
                             R"([{"url":"a","visitedAt":"soon"}])"}) {
    const QDateTime before = QDateTime::currentDateTime();
    auto entries = Entry::listFromJsonString(stored);
    ASSERT_TRUE(entries && entries->size() == 1) << stored;
    EXPECT_GE(entries->front().visitedAt, before) << stored;
    EXPECT_LE(entries->front().visitedAt, QDateTime::currentDateTime()) << stored;
  }
}

TEST_F(HistoryEntry, ListIsWrittenInOrderWithLocalTimesAndReadsBack) {
  const QList<Entry> entries{
      {"https://a.example/", "A \"quoted\"", local("2025-03-07T10:00:00.250")},
      {"about:blank", "", local("2024-12-31T23:59:59.000")}};
  const std::string text = Entry::listToJsonString(entries);
  EXPECT_EQ(
      text,
      R"([{"url":"https://a.example/","title":"A \"quoted\"","visitedAt":"2025-03-07T10:00:00.250"},)"
      R"({"url":"about:blank","title":"","visitedAt":"2024-12-31T23:59:59.000"}])");
  EXPECT_EQ(Entry::listFromJsonString(text), entries);
}

TEST_F(HistoryEntry, AddressesCompareWithoutTheirFragment) {
  EXPECT_EQ(Entry::normalizeUrl("https://a.example/p#one"),
            Entry::normalizeUrl("https://a.example/p#two"));
  EXPECT_EQ(Entry::normalizeUrl("https://a.example/p"),
            Entry::normalizeUrl("https://a.example/p#"));
  EXPECT_EQ(Entry::normalizeUrl("HTTPS://A.Example/p"), Entry::normalizeUrl("https://a.example/p"));
  EXPECT_NE(Entry::normalizeUrl("https://a.example/p?q=1"),
            Entry::normalizeUrl("https://a.example/p"));
  EXPECT_EQ(Entry::normalizeUrl("  http://[::1  "), QString("http://[::1"));
}

TEST_F(HistoryEntry, TitlesAndSubtitlesComeFromTheAddressWhenNeeded) {
  struct Case {
    Entry entry;
    const char* title;
    const char* subtitle;
  };
  const Case cases[] = {
      {{"https://a.example/docs/x?q=1#top", "Docs", {}}, "Docs", "a.example/docs/x"},
      {{"https://a.example/", "New tab", {}}, "a.example", "a.example"},
      {{"https://a.example", "", {}}, "a.example", "a.example"},
      {{"about:blank", "", {}}, "about:blank", "about:blank"},
      {{"file:///home/x.html", "New tab", {}}, "file:///home/x.html", "file:///home/x.html"},
      {{"http://[::1", "", {}}, "http://[::1", "http://[::1"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(c.entry.displayTitle(), QString(c.title)) << c.entry.url.toStdString();
    EXPECT_EQ(c.entry.displaySubtitle(), QString(c.subtitle)) << c.entry.url.toStdString();
  }
  testing::use_language("de");
  EXPECT_EQ((Entry{"https://a.example/", "Neuer Tab", {}}).displayTitle(), QString("a.example"));
  EXPECT_EQ((Entry{"https://a.example/", "New tab", {}}).displayTitle(), QString("New tab"));
}

TEST_F(HistoryEntry, VisitTimesReadRelativeThenAsTheDate) {
  const QDateTime now = local("2025-03-14T12:00:00.000");
  const std::pair<qint64, const char*> cases[] = {
      {0, "Just now"},
      {59, "Just now"},
      {60, "1m ago"},
      {59 * 60, "59m ago"},
      {60 * 60, "1h ago"},
      {23 * 3600, "23h ago"},
      {24 * 3600 - 1, "23h ago"},
      {6 * 86400, "6d ago"},
      {7 * 86400 - 1, "6d ago"},
      {7 * 86400, "2025-03-07"},
      {400 * 86400, "2024-02-08"},
      {-3600, "Just now"},
  };
  for (const auto& [seconds, text] : cases)
    EXPECT_EQ(formatVisitedAt(now.addSecs(-seconds), now), QString(text)) << seconds;
  testing::use_language("de");
  EXPECT_EQ(formatVisitedAt(now.addSecs(-59 * 60), now), QString("vor 59 Min."));
}

}  // namespace
}  // namespace webxr
