#pragma once

// An Xvfb of one test's own, for tests that change the server's state or inject input and focus
// that must not reach the windows of tests running beside them. It ends with the object.

#include <string>
#include <string_view>
#include <vector>

#include "platform_testing/child_process.h"

namespace desktop::testing {

class PrivateXServer {
 public:
  // `screen` as Xvfb's -screen takes it, `extra` more of Xvfb's arguments ("-extension",
  // "XTEST" leaves that extension out). Throws std::runtime_error when the server does not
  // start.
  explicit PrivateXServer(std::string_view screen = "1920x1080x24",
                          const std::vector<std::string>& extra = {});

  // ":N", for DISPLAY.
  const std::string& display() const { return display_; }

 private:
  platform::testing::ChildProcess server_;
  std::string display_;
};

}  // namespace desktop::testing
