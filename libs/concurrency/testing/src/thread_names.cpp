#include "concurrency_testing/thread_names.h"

#include <dirent.h>

#include <fstream>
#include <sstream>

namespace concurrency::testing {

namespace {

// A joined thread can still be listed for a moment while the kernel finishes its exit; it is
// marked exiting (PF_EXITING in the flags, the ninth field of its stat line) from the start.
bool is_exiting(const std::string& task) {
  constexpr unsigned long kExiting = 0x4;
  std::ifstream stat(task + "/stat");
  std::string line;
  if (!std::getline(stat, line)) return true;
  std::istringstream fields(line.substr(line.rfind(')') + 1));
  std::string field;
  for (int index = 3; index < 9 && fields >> field; ++index) {
  }
  unsigned long flags = 0;
  return !(fields >> flags) || (flags & kExiting) != 0;
}

}  // namespace

std::multiset<std::string> thread_names() {
  std::multiset<std::string> names;
  DIR* tasks = opendir("/proc/self/task");
  if (!tasks) return names;
  while (const dirent* entry = readdir(tasks)) {
    if (entry->d_name[0] == '.') continue;
    const std::string task = std::string("/proc/self/task/") + entry->d_name;
    if (is_exiting(task)) continue;
    std::ifstream comm(task + "/comm");
    std::string name;
    if (std::getline(comm, name)) names.insert(name);
  }
  closedir(tasks);
  return names;
}

std::size_t threads_named(const std::string& name) {
  return thread_names().count(name);
}

}  // namespace concurrency::testing
