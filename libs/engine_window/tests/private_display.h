#pragma once

// An Xvfb of this test alone (1920 x 1080), so that injected input and focus are not shared
// with the windows of tests running beside it. DISPLAY names it while it lives.

#include <sys/types.h>

#include <string>

namespace engine_window::testing {

class PrivateDisplay {
 public:
  PrivateDisplay();
  PrivateDisplay(const PrivateDisplay&) = delete;
  PrivateDisplay& operator=(const PrivateDisplay&) = delete;
  ~PrivateDisplay();

  // Empty when the server is up, else why not.
  const std::string& failure() const { return failure_; }

 private:
  pid_t server_ = -1;
  std::string failure_;
};

}  // namespace engine_window::testing
