#pragma once

// The UI host's log "tarnxr.log": one process-wide logger reached through the three log
// functions. Entries before `init` (or after an init that failed) are dropped; logging never
// throws to its caller.
//
// Debug and info entries: "07-03 09:05:41 message" (day-month hour:minute:second).
// Error entries: the message's lines, up to four stack lines "#0   frame", then
// "07-03 09:05:41 [ERROR] ".
//
// The log is capped: past kLogFileBytes it moves to "tarnxr.1.log" (the older ones one number
// up, kLogFilesKept of them kept) and starts again; each start moves the last run's log the same
// way.

#include <QObject>
#include <QString>

#include <cstddef>
#include <ctime>
#include <functional>
#include <memory>
#include <optional>

namespace spdlog {
class logger;
}

namespace tarn::log {

inline constexpr std::size_t kLogFileBytes = std::size_t{4} << 20;
inline constexpr std::size_t kLogFilesKept = 3;

void debug(const QString& message);
void info(const QString& message);
void error(const QString& message);

// "07-03 09:05:41" for 7 March, 09:05:41.
QString time_stamp(const std::tm& local_time);

class LoggerService {
 public:
  using Clock = std::function<std::tm()>;

  static LoggerService& instance();

  // Starts the log in `folder` (created when missing), or, when none is given, in the
  // application's data folder. The file is written from its start, the last run's log kept.
  void init(const std::optional<QString>& folder);
  // Stops the log (entries are dropped again) and restores the real clock.
  void reset();

  void set_clock(Clock clock);
  const std::optional<QString>& folder() const { return folder_; }
  const std::optional<QString>& file_path() const { return file_path_; }
  bool started() const { return logger_ != nullptr; }

  // Opens the log folder in the system's file browser; failures are swallowed.
  void open_log_directory() const;

  void write_entry(const QString& message);
  void write_error(const QString& message);

 private:
  LoggerService();
  std::tm now() const;

  std::shared_ptr<spdlog::logger> logger_;
  std::optional<QString> folder_;
  std::optional<QString> file_path_;
  Clock clock_;
};

// The log functions for the screens.
class Log : public QObject {
  Q_OBJECT

 public:
  using QObject::QObject;
  Q_INVOKABLE void debug(const QString& message) const { log::debug(message); }
  Q_INVOKABLE void info(const QString& message) const { log::info(message); }
  Q_INVOKABLE void error(const QString& message) const { log::error(message); }
  Q_INVOKABLE void openLogDirectory() const { LoggerService::instance().open_log_directory(); }
};

}  // namespace tarn::log
