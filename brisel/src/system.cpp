/*
 * Answers questions about the Linux system, such as folders and driver state, from environment
 * variables and file permissions.
 */
#include "brisel/system.h"

#include <sys/utsname.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>

#include "platform/folders.h"

namespace brisel {
namespace {

std::optional<std::filesystem::path> absolute_variable(const char* name) {
  const char* value = std::getenv(name);
  // Unset, empty and relative values all count as absent.
  if (!value || value[0] != '/') return std::nullopt;
  return std::filesystem::path(value);
}

}  // namespace

Outcome<std::string> storage_directory() {
  auto folder = platform::find_storage_directory();
  if (!folder) return std::unexpected("there is no storage folder: " + folder.error());
  return folder->string();
}

std::optional<std::string> log_folder() {
  auto state = absolute_variable("XDG_STATE_HOME");
  if (!state) {
    const auto home = absolute_variable("HOME");
    if (!home) return std::nullopt;
    // With HOME=/home/u and no usable XDG_STATE_HOME the result is
    // /home/u/.local/state/tarn_xr/logs.
    state = *home / ".local" / "state";
  }
  return (*state / "tarn_xr" / "logs").string();
}

std::optional<std::string> driver_version(const std::string& path) {
  // Only the last path component is compared. The kernel release is given only if this process may
  // write to the device; otherwise the text says recorder.
  if (std::filesystem::path(path).filename() != "uinput") return std::nullopt;
  if (access(path.c_str(), W_OK) != 0) return "recorder (no writable " + path + ")";
  utsname system{};
  uname(&system);
  return std::string("uinput, Linux ") + system.release;
}

Outcome<void> run_as_admin(const std::string& file, const std::string& folder) {
  // Fails for every input and starts nothing.
  return std::unexpected("cannot run " + file + " in " + folder +
                         " with administrator rights: this system needs no driver installer");
}

}  // namespace brisel
