#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

namespace platform::testing {

// A program run with piped standard input and output; ended (SIGTERM) and waited for with the
// object. Closing its input also tells a well-behaved child to stop.
class ChildProcess {
 public:
  // `display` replaces DISPLAY in the child's environment when not empty.
  explicit ChildProcess(const std::vector<std::string>& argv, const std::string& display = {});
  ~ChildProcess();
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;

  pid_t pid() const { return pid_; }
  // One line of the child's output without its line feed; empty after 10 s or at its end.
  std::string read_line();

 private:
  pid_t pid_ = -1;
  int input_ = -1;
  int output_ = -1;
};

// A private Xvfb for tests that change the server's state.
class PrivateXServer {
 public:
  PrivateXServer();
  const std::string& display() const { return display_; }

 private:
  ChildProcess server_;
  std::string display_;
};

// A window mapped by another process (platform_test_window) until the object ends.
class ForeignWindow {
 public:
  explicit ForeignWindow(const std::vector<std::string>& arguments,
                         const std::string& display = {});
  pid_t pid() const { return process_.pid(); }
  unsigned long window() const { return window_; }

 private:
  ChildProcess process_;
  unsigned long window_ = 0;
};

}  // namespace platform::testing
