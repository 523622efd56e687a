#include "x11_peers.h"

#include <cstdlib>
#include <stdexcept>

namespace desktop::testing {

ForeignWindow::ForeignWindow(const std::vector<std::string>& arguments, const std::string& display)
    : process_(TARN_TEST_WINDOW, arguments,
               display.empty() ? platform::testing::EnvironmentChanges{}
                               : platform::testing::EnvironmentChanges{{"DISPLAY", display}},
               platform::testing::ChildInput::open_pipe) {
  window_ = std::strtoul(process_.read_line().c_str(), nullptr, 16);
  if (window_ == 0) throw std::runtime_error("the test window program mapped no window");
}

}  // namespace desktop::testing
