#include "desktop_testing/private_x_server.h"

#include <stdexcept>
#include <string>
#include <vector>

namespace desktop::testing {

namespace {

std::vector<std::string> server_arguments(std::string_view screen,
                                          const std::vector<std::string>& extra) {
  std::vector<std::string> arguments = {"-displayfd",        "1",         "-screen", "0",
                                        std::string(screen), "-nolisten", "tcp",     "-noreset"};
  arguments.insert(arguments.end(), extra.begin(), extra.end());
  return arguments;
}

}  // namespace

PrivateXServer::PrivateXServer(std::string_view screen, const std::vector<std::string>& extra)
    : server_("Xvfb", server_arguments(screen, extra)) {
  const std::string number = server_.read_line();
  if (number.empty()) {
    throw std::runtime_error("the private Xvfb did not start: " + server_.standard_error());
  }
  display_ = ":" + number;
}

}  // namespace desktop::testing
