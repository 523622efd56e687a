#pragma once

// An engine stand-in in Python (/usr/bin/python3): connects to the UI socket, sends its lines,
// prints the first line it receives and hangs up.

#include <chrono>
#include <optional>
#include <string>
#include <vector>

namespace tarn::native::testing {

class PythonClient {
 public:
  // A line "@huge" sends two MiB without a line end first, then the line end.
  PythonClient(const std::string& socket_path, const std::vector<std::string>& lines);
  ~PythonClient();
  PythonClient(const PythonClient&) = delete;
  PythonClient& operator=(const PythonClient&) = delete;

  // The line the client received, once it printed it.
  std::optional<std::string> received(std::chrono::milliseconds timeout = std::chrono::seconds(10));
  // The exit code.
  int wait();

 private:
  int pid_ = -1;
  int output_ = -1;
  std::string buffer_;
};

}  // namespace tarn::native::testing
