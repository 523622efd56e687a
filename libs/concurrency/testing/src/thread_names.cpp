#include "concurrency_testing/thread_names.h"

#include <dirent.h>

#include <fstream>

namespace concurrency::testing {

std::multiset<std::string> thread_names() {
  std::multiset<std::string> names;
  DIR* tasks = opendir("/proc/self/task");
  if (!tasks) return names;
  while (const dirent* entry = readdir(tasks)) {
    if (entry->d_name[0] == '.') continue;
    std::ifstream comm(std::string("/proc/self/task/") + entry->d_name + "/comm");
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
