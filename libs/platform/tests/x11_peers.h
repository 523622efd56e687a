#pragma once

// X clients of other processes for the X11 tests.

#include <sys/types.h>

#include <string>
#include <vector>

#include "platform_testing/child_process.h"

namespace platform::testing {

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
