#pragma once

// The program's own lines (start-up, state changes) are plain text on standard output, not log
// records; each is flushed at once for the UI host that reads the engine's output.

#include <cstdio>
#include <string_view>

namespace logging {

inline void print_line(std::string_view line) {
  std::fwrite(line.data(), 1, line.size(), stdout);
  std::fputc('\n', stdout);
  std::fflush(stdout);
}

}  // namespace logging
