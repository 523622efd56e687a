#pragma once

// X clients and servers of other processes for the X11 tests.

#include <sys/types.h>

#include <string>
#include <vector>

#include "platform_testing/child_process.h"

namespace platform::testing {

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
