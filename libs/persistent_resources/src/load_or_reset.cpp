#include "persistent_resources/load_or_reset.h"

#include <unistd.h>

#include <cstdio>

namespace persistent_resources::detail {

void report_load_failure(const std::filesystem::path& path, const PersistenceError& error) {
  fmt::print(stdout, "Failed to load persistent data: {}\n", error.text());
  if (!error.is_filesystem() && ::unlink(path.c_str()) == 0) {
    fmt::print(stdout, "Deleted Persistent file: {}\n", path.string());
  }
  std::fflush(stdout);
}

}  // namespace persistent_resources::detail
