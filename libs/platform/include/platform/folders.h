#pragma once

// The two fixed locations the engine and the UI host agree on: the folder of the engine's
// settings files and the local socket the UI host listens on.

#include <expected>
#include <filesystem>
#include <string>
#include <string_view>

namespace platform {

inline constexpr std::string_view kUiSocketName = "tarnxr.sock";

// ${XDG_CONFIG_HOME:-$HOME/.config}/tarn_xr/storage, worked out anew on every call; the folder is
// neither created nor checked. Fails when there is no home folder or the path is not UTF-8.
std::expected<std::filesystem::path, std::string> find_storage_directory();

// The storage folder; without one the program stops with a message naming the cause.
std::filesystem::path base_storage_directory();

// ${XDG_RUNTIME_DIR}/tarnxr.sock; without a runtime folder, tarnxr.sock in our private folder
// under /tmp (private_socket_folder).
std::expected<std::filesystem::path, std::string> ui_socket_name();

// The folder "tarnxr-<uid>" under `parent`, made with mode 0700 when missing. An existing one
// is refused unless check_socket_folder accepts it.
std::expected<std::filesystem::path, std::string> private_socket_folder(
    const std::filesystem::path& parent);

// Only this user may enter the folder that holds a socket: a real folder (not a link), owned by
// us, with no group or other access.
std::expected<void, std::string> check_socket_folder(const std::filesystem::path& folder);

}  // namespace platform
