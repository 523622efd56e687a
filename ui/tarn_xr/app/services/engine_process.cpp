/*
 * Decides whether a remembered process id still belongs to the engine and, if so, asks that
 * process to end. The proof is the /proc link to the running executable, compared with the
 * resolved engine path.
 */
#include "app/services/engine_process.h"

#include <signal.h>
#include <unistd.h>

#include <QFileInfo>

#include <filesystem>
#include <limits>
#include <string>
#include <system_error>

namespace tarn::app {

bool runs_program(std::int64_t pid, const QString& program_path) {
  // The range check comes before the caller's cast to pid_t; for kill(), zero and negative ids
  // mean process groups.
  if (pid <= 0 || pid > std::numeric_limits<pid_t>::max() || pid == getpid()) return false;
  std::error_code error;
  auto link = std::filesystem::read_symlink("/proc/" + std::to_string(pid) + "/exe", error);
  if (error) return false;
  std::string running = link.string();
  constexpr std::string_view deleted = " (deleted)";
  // Linux appends this mark once the running file is unlinked: "/opt/orvale (deleted)" is compared
  // as "/opt/orvale".
  if (running.ends_with(deleted)) running.resize(running.size() - deleted.size());
  QString expected = QFileInfo(program_path).canonicalFilePath();
  // canonicalFilePath() is empty when the file does not exist.
  if (expected.isEmpty()) expected = QFileInfo(program_path).absoluteFilePath();
  return QString::fromStdString(running) == expected;
}

StaleEngine terminate_stale_engine(std::int64_t pid, const QString& engine_path) {
  if (!runs_program(pid, engine_path)) {
    if (pid <= 0 || pid > std::numeric_limits<pid_t>::max()) return StaleEngine::Gone;
    std::error_code error;
    (void)std::filesystem::read_symlink("/proc/" + std::to_string(pid) + "/exe", error);
    // Only a missing link means Gone. A link that may not be read, or our own process id, gives
    // NotOurs.
    return error == std::errc::no_such_file_or_directory ? StaleEngine::Gone : StaleEngine::NotOurs;
  }
  return ::kill(static_cast<pid_t>(pid), SIGTERM) == 0 ? StaleEngine::Terminated
                                                       : StaleEngine::Refused;
}

}  // namespace tarn::app
