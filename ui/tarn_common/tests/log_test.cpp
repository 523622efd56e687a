/*
 * Checks the log's entry format, restart, file rotation and choice of folder by writing entries
 * and reading the files back. The format tests go through LogCapture, which fixes the clock; the
 * others drive the one shared LoggerService themselves. That instance outlives a test, so a test
 * that calls init ends with reset, which leaves the log off for the next one.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>

#include "test_support.h"

namespace tarn::common {
namespace {

TEST(Log, InfoAndDebugEntriesAreTimeStampAndMessage) {
  LogCapture log;
  log::info("Starting up");
  log::debug("two\nlines");
  // A line break inside a message is written as it is, so the second entry gives two items and
  // just its first line is stamped. The stamp puts the day before the month.
  EXPECT_EQ(log.lines(),
            (QStringList{"07-03 09:05:41 Starting up", "07-03 09:05:41 two", "lines"}));
}

TEST(Log, ErrorEntryIsMessageStackThenStampedErrorLine) {
  LogCapture log;
  log::error("Failed to read: bad value");
  QStringList lines = log.lines();
  ASSERT_GE(lines.size(), 2);
  EXPECT_EQ(lines.front(), "Failed to read: bad value");
  EXPECT_EQ(lines.back(), "07-03 09:05:41 [ERROR] ");
  // Cuts off the message in front and the stamped line at the end. What remains are the stack
  // frames, numbered from #0; there may be none.
  QStringList stack = lines.mid(1, lines.size() - 2);
  EXPECT_LE(stack.size(), 4);
  for (int i = 0; i < stack.size(); ++i) {
    EXPECT_TRUE(stack[i].startsWith(QStringLiteral("#%1   ").arg(i))) << stack[i].toStdString();
    EXPECT_FALSE(stack[i].contains("tarn::log::")) << stack[i].toStdString();
  }
}

TEST(Log, NothingIsWrittenBeforeInit) {
  ui_testing::ensure_application();
  log::LoggerService::instance().reset();
  log::info("dropped");
  EXPECT_FALSE(log::LoggerService::instance().started());
}

TEST(Log, RestartEmptiesTheLogAndKeepsTheLastRuns) {
  QTemporaryDir folder;
  auto& service = log::LoggerService::instance();
  service.init(folder.path());
  log::info("first run");
  service.init(folder.path());
  log::info("second run");
  QFile file(folder.filePath("tarnxr.log"));
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  QString text = QString::fromUtf8(file.readAll());
  EXPECT_FALSE(text.contains("first run"));
  EXPECT_TRUE(text.contains("second run"));
  QFile last(folder.filePath("tarnxr.1.log"));
  ASSERT_TRUE(last.open(QIODevice::ReadOnly));
  EXPECT_TRUE(QString::fromUtf8(last.readAll()).contains("first run")) << "the last run is kept";
  service.reset();
}

TEST(Log, AFloodIsCappedInAFewFiles) {
  QTemporaryDir folder;
  auto& service = log::LoggerService::instance();
  service.init(folder.path());
  const QString line(1000, u'x');
  // Counts the message characters alone. Stamps and line ends come on top, so more than five
  // files' worth is written, while four files may remain.
  for (std::size_t written = 0; written < 5 * log::kLogFileBytes; written += 1000)
    log::info(line);
  service.reset();
  const QStringList names = QDir(folder.path()).entryList(QDir::Files, QDir::Name);
  // Sorted by name, '1' comes before 'l', which puts the current tarnxr.log last.
  EXPECT_EQ(names, (QStringList{"tarnxr.1.log", "tarnxr.2.log", "tarnxr.3.log", "tarnxr.log"}));
  for (const QString& name : names) {
    EXPECT_LE(QFileInfo(folder.filePath(name)).size(), qint64(log::kLogFileBytes))
        << name.toStdString();
  }
}

TEST(Log, WithoutAFolderTheLogGoesToTheApplicationDataFolder) {
  ui_testing::ensure_application();
  QTemporaryDir home;
  // Has to be set before init, which works out the default folder.
  qputenv("XDG_DATA_HOME", home.path().toUtf8());
  auto& service = log::LoggerService::instance();
  service.init(std::nullopt);
  log::info("here");
  EXPECT_EQ(service.file_path(), home.path() + "/tarnxr/tarnxr.log");
  EXPECT_TRUE(QFile::exists(home.path() + "/tarnxr/tarnxr.log"));
  service.reset();
  qunsetenv("XDG_DATA_HOME");
}

TEST(Log, UnwritableFolderLeavesTheLogOff) {
  ui_testing::ensure_application();
  auto& service = log::LoggerService::instance();
  // /proc takes no new folders, even from root, so init cannot make its file here.
  service.init(QStringLiteral("/proc/no/such/folder"));
  log::error("nobody hears this");
  EXPECT_FALSE(service.started());
  service.reset();
}

}  // namespace
}  // namespace tarn::common
