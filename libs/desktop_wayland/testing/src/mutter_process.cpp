#include "desktop_wayland_testing/mutter_process.h"

#include <fstream>
#include <regex>
#include <stdexcept>
#include <string>

#include "platform_testing/child_process.h"

namespace desktop_wayland::testing {

pid_t mutter_process() {
  auto asked = platform::testing::run_to_end(
      "gdbus", {"call", "--session", "--dest", "org.freedesktop.DBus", "--object-path",
                "/org/freedesktop/DBus", "--method",
                "org.freedesktop.DBus.GetConnectionUnixProcessID", "org.gnome.Mutter.ScreenCast"});
  std::smatch found;
  if (asked.status != 0 ||
      !std::regex_search(asked.standard_output, found, std::regex("uint32 (\\d+)"))) {
    throw std::runtime_error("no Mutter process: " + asked.standard_error);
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
