/*
 * Starts the shared log service in a temporary folder with a fixed clock and reads its file back
 * as lines, so that tests can compare whole entries. Captures must not overlap, since they drive
 * the same service instance.
 */
#pragma once

// The log written into a temporary folder.

#include <QFile>
#include <QStringList>
#include <QTemporaryDir>

#include <ctime>

#include "tarn_common/log.h"
#include "ui_testing/application.h"

namespace tarn::common {

// 7 March, 09:05:41.
inline std::tm fixed_time() {
  std::tm t{};
  t.tm_mday = 7;
  t.tm_mon = 2;
  t.tm_hour = 9;
  t.tm_min = 5;
  t.tm_sec = 41;
  return t;
}

class LogCapture {
 public:
  LogCapture() {
    ui_testing::ensure_application();
    log::LoggerService::instance().init(folder_.path());
    log::LoggerService::instance().set_clock(fixed_time);
  }
  // Runs before folder_ is destroyed, so the service is reset while its folder still exists.
  ~LogCapture() { log::LoggerService::instance().reset(); }

  QStringList lines() const {
    QFile file(folder_.filePath("tarnxr.log"));
    if (!file.open(QIODevice::ReadOnly)) return {};
    QStringList lines = QString::fromUtf8(file.readAll()).split(u'\n');
    // A closing line break leaves an empty item after the split: "a\n" gives "a" and "".
    if (!lines.isEmpty() && lines.back().isEmpty()) lines.removeLast();
    return lines;
  }
  bool contains(const QString& line) const { return lines().contains(line); }
  QString folder() const { return folder_.path(); }

 private:
  QTemporaryDir folder_;
};

}  // namespace tarn::common
