#pragma once

// What every archive format's extraction shares: which entry names and link targets stay
// inside the output folder, and writing files and links below it without following a link.

#include <cstdint>
#include <expected>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "platform/unique_fd.h"

namespace archive_utils {

// The longest path the system opens by name (PATH_MAX less its terminating zero): the longest
// link target, and the longest path below the output folder, which also bounds its depth.
constexpr std::uint64_t kLongestPath = 4095;

// "1 GiB", "16 MiB" or "123 bytes".
std::string size_text(std::uint64_t bytes);

// A normalised relative path that names something strictly inside the folder it starts from.
bool strictly_inside(const std::filesystem::path& path);

// The entry's path below the output folder: the name below "<top_folder>/" (every name with an
// empty `top_folder`), normalised; none when the entry is not unpacked (outside, a folder name).
std::optional<std::filesystem::path> entry_path(std::string_view name, std::string_view top_folder);

// The link target, normalised, when the link at `link_path` stays strictly inside.
std::optional<std::string> inside_link_target(const std::filesystem::path& link_path,
                                              std::string_view target);

std::string write_error(std::string_view name, int code);

// A new file at `path` below the open folder `output`, its folders made on the way.
std::expected<platform::UniqueFd, std::string> create_entry_file(int output,
                                                                 const std::filesystem::path& path,
                                                                 std::string_view name,
                                                                 mode_t mode = 0666);

// All of `size` bytes written to `file`.
std::expected<void, std::string> write_all(int file, const char* data, std::size_t size,
                                           std::string_view name);

std::expected<void, std::string> make_link(int output, const std::filesystem::path& path,
                                           std::string_view name, const std::string& target);

// The output folder, made with its parents when missing, opened.
std::expected<platform::UniqueFd, std::string> open_output_folder(
    const std::filesystem::path& folder);

}  // namespace archive_utils
