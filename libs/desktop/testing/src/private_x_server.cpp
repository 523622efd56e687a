#include "desktop_testing/private_x_server.h"

#include <stdexcept>

namespace desktop::testing {

PrivateXServer::PrivateXServer(std::string_view screen)
    : server_("Xvfb", {"-displayfd", "1", "-screen", "0", std::string(screen), "-nolisten", "tcp",
                       "-noreset"}) {
  const std::string number = server_.read_line();
  if (number.empty()) {
    throw std::runtime_error("the private Xvfb did not start: " + server_.standard_error());
  }
  display_ = ":" + number;
}

}  // namespace desktop::testing
