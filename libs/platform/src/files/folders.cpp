/*
 * Works out where settings are stored and where the user interface's socket lives. Both searches
 * try an XDG variable first: storage falls back to .config in the home folder, the socket to a
 * per-user folder under /tmp. That fallback folder is created if needed and then inspected,
 * whether or not it was there before. Problems come back as text for the caller, except in
 * base_storage_directory, which prints them and ends the process.
 */
#include "platform/folders.h"

#include <pwd.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <vector>

#include <fmt/core.h>

#include "platform/os_error.h"
#include "utf8/utf8.h"

namespace platform {
namespace {

// An environment variable holding an absolute path; empty and relative values count as unset.
std::optional<std::filesystem::path> absolute_path_from_env(const char* name) {
  const char* value = std::getenv(name);
  if (!value || value[0] != '/') return std::nullopt;
  return std::filesystem::path(value);
}

std::optional<std::filesystem::path> home_folder() {
  if (auto home = absolute_path_from_env("HOME")) return home;
  // getpwuid_r puts the strings that entry points to in this buffer, so it must live until the
  // path has been built from pw_dir.
  std::vector<char> buffer(16384);
  passwd entry{};
  passwd* found = nullptr;
  if (::getpwuid_r(::getuid(), &entry, buffer.data(), buffer.size(), &found) != 0 || !found ||
      !found->pw_dir || found->pw_dir[0] != '/') {
    return std::nullopt;
  }
  return std::filesystem::path(found->pw_dir);
}

}  // namespace

std::expected<std::filesystem::path, std::string> find_storage_directory() {
  auto config = absolute_path_from_env("XDG_CONFIG_HOME");
  if (!config) {
    const auto home = home_folder();
    if (!home) return std::unexpected("the current user has no home folder");
    config = *home / ".config";
  }
  const std::filesystem::path storage = *config / "tarn_xr" / "storage";
  // The whole path is tested, so an invalid byte in the variable or the home folder's name is
  // caught here too.
  if (!utf8::is_valid(storage.native())) {
    return std::unexpected(
        fmt::format("the folder path {} is not valid UTF-8", utf8::debug_quoted(storage.native())));
  }
  return storage;
}

std::filesystem::path base_storage_directory() {
  auto storage = find_storage_directory();
  if (!storage) {
    fmt::print(stderr, "internal error: there is no storage folder: {}\n", storage.error());
    std::exit(EXIT_FAILURE);
  }
  return std::move(*storage);
}

std::expected<std::filesystem::path, std::string> private_socket_folder(
    const std::filesystem::path& parent) {
  const std::filesystem::path folder = parent / fmt::format("tarnxr-{}", ::geteuid());
  // EEXIST is no failure, since an earlier run may have made the folder. It tells nothing about
  // owner or mode, which is why the check below follows in both cases.
  if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) {
    return std::unexpected(fmt::format("cannot create the socket folder {}: {}", folder.string(),
                                       os_error_text(errno)));
  }
  if (auto checked = check_socket_folder(folder); !checked) {
    return std::unexpected(std::move(checked.error()));
  }
  return folder;
}

std::expected<void, std::string> check_socket_folder(const std::filesystem::path& folder) {
  struct stat info {};
  // lstat looks at the name itself: a symbolic link fails the folder test below even when it
  // points to a folder.
  if (::lstat(folder.c_str(), &info) != 0) {
    return std::unexpected(fmt::format("cannot inspect the socket folder {}: {}", folder.string(),
                                       os_error_text(errno)));
  }
  if (!S_ISDIR(info.st_mode)) {
    return std::unexpected(
        fmt::format("refusing the socket folder {}: it is not a folder", folder.string()));
  }
  if (info.st_uid != ::geteuid()) {
    return std::unexpected(fmt::format("refusing the socket folder {}: it belongs to user {}",
                                       folder.string(), info.st_uid));
  }
  // No bit for group or others may be set: 0700 & 077 is 0, while 0750 & 077 is 050 and is
  // refused.
  if ((info.st_mode & 077) != 0) {
    return std::unexpected(
        fmt::format("refusing the socket folder {}: group or others may use it (mode {:o})",
                    folder.string(), info.st_mode & 07777));
  }
  return {};
}

std::expected<std::filesystem::path, std::string> ui_socket_name() {
  auto folder = absolute_path_from_env("XDG_RUNTIME_DIR");
  if (!folder) {
    auto own = private_socket_folder("/tmp");
    if (!own) return std::unexpected(std::move(own.error()));
    folder = std::move(*own);
  }
  const std::filesystem::path socket = *folder / kUiSocketName;
  // The comparison is >= because the array must also hold the terminating null: with 108 bytes,
  // the longest path accepted has 107.
  if (socket.native().size() >= sizeof(sockaddr_un::sun_path)) {
    return std::unexpected(fmt::format(
        "the socket path {} is longer than a local socket name may be", socket.string()));
  }
  return socket;
}

}  // namespace platform
