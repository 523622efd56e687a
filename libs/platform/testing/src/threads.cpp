#include "platform_testing/threads.h"

#include <filesystem>
#include <fstream>
#include <string>

namespace platform::testing {

bool a_thread_is_named(std::string_view name) {
  for (const auto& task : std::filesystem::directory_iterator("/proc/self/task")) {
    std::string comm;
    std::getline(std::ifstream(task.path() / "comm"), comm);
    if (comm == name) return true;
  }
  return false;
}

}  // namespace platform::testing
