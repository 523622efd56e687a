/*
 * Writes log messages to a rotating file and adds a short call stack to errors. The free functions
 * debug, info and error go through the one LoggerService instance; until init has opened the file,
 * messages are dropped. The logger's pattern is the bare text, so time stamps are built here as
 * part of it. Standard exceptions are swallowed in init and in both write methods, so a failing
 * log file does not disturb the caller.
 */
#include "tarn_common/log.h"

#include <cxxabi.h>
#include <dlfcn.h>
#include <execinfo.h>
#include <spdlog/sinks/rotating_file_sink.h>
#include <spdlog/spdlog.h>

#include <QDesktopServices>
#include <QDir>
#include <QStandardPaths>
#include <QStringList>
#include <QUrl>

#include <array>
#include <cstdlib>
#include <exception>
#include <string>
#include <string_view>

namespace tarn::log {

namespace {

constexpr int kStackLines = 4;

std::tm local_now() {
  std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  return local;
}

// Falls back to the raw symbol when it cannot be demangled. The demangler allocates with malloc,
// hence the free, which accepts null.
std::string demangled(const char* symbol) {
  int status = 0;
  char* name = abi::__cxa_demangle(symbol, nullptr, nullptr, &status);
  std::string text = status == 0 && name ? name : symbol;
  std::free(name);
  return text;
}

// Frames of the runtime's own libraries and of the toolkit are left out of the stack lines.
bool is_runtime_library(std::string_view file) {
  auto slash = file.rfind('/');
  auto base = slash == std::string_view::npos ? file : file.substr(slash + 1);
  for (std::string_view prefix : {"libc.so", "libstdc++", "ld-linux", "libasan", "libubsan",
                                  "libgcc_s", "libQt6", "libglib"}) {
    // Prefixes cover versioned names: "libQt6Core.so.6" matches "libQt6".
    if (base.starts_with(prefix)) return true;
  }
  return false;
}

bool is_logging_frame(std::string_view symbol) {
  return symbol.starts_with("tarn::log::");
}

// Up to four frames of the caller's stack as "name+0xoffset (library)".
QStringList stack_lines() {
  std::array<void*, 48> frames{};
  int count = backtrace(frames.data(), static_cast<int>(frames.size()));
  QStringList lines;
  for (int i = 0; i < count && lines.size() < kStackLines; ++i) {
    Dl_info info{};
    // Addresses outside any loaded object are skipped and do not use up one of the four places.
    if (dladdr(frames[i], &info) == 0) continue;
    std::string_view file = info.dli_fname ? info.dli_fname : "";
    if (is_runtime_library(file)) continue;
    std::string symbol = info.dli_sname ? demangled(info.dli_sname) : "??";
    if (is_logging_frame(symbol)) continue;
    auto offset = static_cast<const char*>(frames[i]) - static_cast<const char*>(info.dli_saddr);
    auto slash = file.rfind('/');
    auto base = slash == std::string_view::npos ? file : file.substr(slash + 1);
    QString frame = QString::fromStdString(symbol);
    if (info.dli_saddr) frame += QStringLiteral("+0x%1").arg(offset, 0, 16);
    frame += QStringLiteral(" (%1)").arg(
        QString::fromUtf8(base.data(), static_cast<qsizetype>(base.size())));
    // Numbered by kept lines, so skipped frames leave no gaps.
    lines.append(QStringLiteral("#%1   %2").arg(lines.size()).arg(frame));
  }
  return lines;
}

}  // namespace

QString time_stamp(const std::tm& t) {
  // Day before month, zero-padded; tm_mon counts from 0, so tm_mday 5 and tm_mon 2 give "05-03".
  return QStringLiteral("%1-%2 %3:%4:%5")
      .arg(t.tm_mday, 2, 10, QChar(u'0'))
      .arg(t.tm_mon + 1, 2, 10, QChar(u'0'))
      .arg(t.tm_hour, 2, 10, QChar(u'0'))
      .arg(t.tm_min, 2, 10, QChar(u'0'))
      .arg(t.tm_sec, 2, 10, QChar(u'0'));
}

LoggerService::LoggerService() : clock_(local_now) {}

LoggerService& LoggerService::instance() {
  static LoggerService service;
  return service;
}

// Can be called again: the old logger is dropped before a new file is opened. A missing or empty
// folder falls back to the local data location; when the folder cannot be made, there is no logger
// and writes do nothing.
void LoggerService::init(const std::optional<QString>& folder) {
  logger_.reset();
  folder_ = folder;
  if (!folder_ || folder_->isEmpty()) {
    folder_ = QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation);
  }
  if (!folder_ || folder_->isEmpty()) {
    folder_.reset();
    return;
  }
  try {
    if (!QDir().mkpath(*folder_)) return;
    file_path_ = *folder_ + QStringLiteral("/tarnxr.log");
    // The final true rotates on opening, so a new run does not append to the previous log.
    auto sink = std::make_shared<spdlog::sinks::rotating_file_sink_mt>(
        file_path_->toStdString(), kLogFileBytes, kLogFilesKept, true);
    auto logger = std::make_shared<spdlog::logger>("tarnxr", std::move(sink));
    logger->set_pattern("%v");
    logger->set_level(spdlog::level::trace);
    // Flushing from the lowest level up hands each line to the file at once, so the last ones
    // survive a crash.
    logger->flush_on(spdlog::level::trace);
    logger_ = std::move(logger);
  } catch (const std::exception&) {
    logger_.reset();
  }
}

void LoggerService::reset() {
  logger_.reset();
  folder_.reset();
  file_path_.reset();
  clock_ = local_now;
}

void LoggerService::set_clock(Clock clock) {
  clock_ = clock ? std::move(clock) : local_now;
}

std::tm LoggerService::now() const {
  return clock_();
}

void LoggerService::open_log_directory() const {
  QDesktopServices::openUrl(QUrl::fromLocalFile(folder_.value_or(QString())));
}

void LoggerService::write_entry(const QString& message) {
  if (!logger_) return;
  try {
    // One stamp for the whole entry: further lines of a multi-line message follow without one.
    QString entry = time_stamp(now()) + u' ' + message;
    for (const auto& line : entry.split(u'\n'))
      logger_->info(line.toStdString());
  } catch (const std::exception&) {
  }
}

void LoggerService::write_error(const QString& message) {
  if (!logger_) return;
  try {
    for (const auto& line : message.split(u'\n'))
      logger_->error(line.toStdString());
    // Order in the file: message lines, stack lines, then the stamped [ERROR] line.
    for (const auto& line : stack_lines())
      logger_->error(line.toStdString());
    logger_->error((time_stamp(now()) + QStringLiteral(" [ERROR] ")).toStdString());
  } catch (const std::exception&) {
  }
}

void debug(const QString& message) {
  LoggerService::instance().write_entry(message);
}
void info(const QString& message) {
  LoggerService::instance().write_entry(message);
}
void error(const QString& message) {
  LoggerService::instance().write_error(message);
}

}  // namespace tarn::log
