#pragma once

// X clients of other processes for the X11 tests.

#include <sys/types.h>

#include <string>
#include <vector>

#include "platform_testing/child_process.h"

namespace desktop::testing {

// A window mapped by another process (desktop_test_window) until the object ends.
class ForeignWindow {
 public:
  explicit ForeignWindow(const std::vector<std::string>& arguments,
                         const std::string& display = {});
  pid_t pid() const { return process_.pid(); }
  unsigned long window() const { return window_; }

 private:
  platform::testing::ChildProcess process_;
  unsigned long window_ = 0;
};

}  // namespace desktop::testing
