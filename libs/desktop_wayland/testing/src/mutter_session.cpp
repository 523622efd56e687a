#include "desktop_wayland_testing/mutter_session.h"

#include <fstream>
#include <regex>
#include <stdexcept>

#include "platform_testing/child_process.h"

namespace desktop_wayland::testing {
namespace {

std::string gdbus_call(const std::string& destination, const std::string& path,
                       const std::string& method, const std::vector<std::string>& arguments = {}) {
  std::vector<std::string> command{"call",          "--session", "--dest",   destination,
                                   "--object-path", path,        "--method", method};
  command.insert(command.end(), arguments.begin(), arguments.end());
  auto asked = platform::testing::run_to_end("gdbus", command);
  if (asked.status != 0) throw std::runtime_error(method + " failed: " + asked.standard_error);
  return asked.standard_output;
}

}  // namespace

std::vector<std::string> listed_connectors() {
  const std::string state =
      gdbus_call("org.gnome.Mutter.DisplayConfig", "/org/gnome/Mutter/DisplayConfig",
                 "org.gnome.Mutter.DisplayConfig.GetCurrentState");
  // A physical monitor opens with "((connector, vendor, ..."; a logical monitor's list of them
  // with "[(connector, ...".
  static const std::regex physical(R"(\(\('([^']*)', ')");
  std::vector<std::string> connectors;
  for (auto it = std::sregex_iterator(state.begin(), state.end(), physical);
       it != std::sregex_iterator(); ++it) {
    connectors.push_back((*it)[1]);
  }
  return connectors;
}

pid_t mutter_process() {
  const std::string owner = gdbus_call("org.freedesktop.DBus", "/org/freedesktop/DBus",
                                       "org.freedesktop.DBus.GetConnectionUnixProcessID",
                                       {"org.gnome.Mutter.ScreenCast"});
  std::smatch found;
  if (!std::regex_search(owner, found, std::regex("uint32 (\\d+)"))) {
    throw std::runtime_error("no Mutter process: " + owner);
  }
  const auto pid = static_cast<pid_t>(std::stol(found[1]));
  std::ifstream comm("/proc/" + std::to_string(pid) + "/comm");
  std::string name;
  if (!std::getline(comm, name) || name != "mutter") {
    throw std::runtime_error("process " + std::to_string(pid) + " is not Mutter");
  }
  return pid;
}

}  // namespace desktop_wayland::testing
