#pragma once

// Where the library's log lines go: the UI host hands in its log, tests a recorder.

#include <functional>
#include <string>

namespace vrto3d {

struct LogSink {
  std::function<void(const std::string&)> debug = [](const std::string&) {};
  std::function<void(const std::string&)> error = [](const std::string&) {};
};

}  // namespace vrto3d
