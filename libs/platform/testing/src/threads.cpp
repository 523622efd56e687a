#include "platform_testing/threads.h"

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace platform::testing {
namespace {

// The kernel's PF_EXITING: the thread has begun to exit. A joined thread can still be listed for
// a moment with this flag set.
constexpr unsigned long kExitingFlag = 0x4;

struct TaskStat {
  std::string name;
  unsigned long flags = 0;
};

// /proc/<pid>/task/<tid>/stat: "tid (name) state ppid pgrp session tty tpgid flags ...". The name
// may itself hold spaces and parentheses, so it runs to the last ')'.
bool read_task_stat(const std::filesystem::path& task, TaskStat& stat) {
  std::string line;
  if (!std::getline(std::ifstream(task / "stat"), line)) return false;
  const auto open = line.find('(');
  const auto close = line.rfind(')');
  if (open == std::string::npos || close == std::string::npos || close < open) return false;
  stat.name = line.substr(open + 1, close - open - 1);
  std::istringstream rest(line.substr(close + 1));
  std::string skipped;
  for (int field = 0; field < 6; ++field)
    rest >> skipped;  // state, ppid, pgrp, session, tty, tpgid
  return static_cast<bool>(rest >> stat.flags);
}

}  // namespace

bool a_thread_is_named(std::string_view name) {
  for (const auto& task : std::filesystem::directory_iterator("/proc/self/task")) {
    TaskStat stat;
    if (!read_task_stat(task.path(), stat)) continue;  // gone since the listing
    if (stat.name == name && (stat.flags & kExitingFlag) == 0) return true;
  }
  return false;
}

}  // namespace platform::testing
