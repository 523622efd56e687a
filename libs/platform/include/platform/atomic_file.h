#pragma once

// Replacing a file's contents at once, so that a reader (or a crash) never meets a half-written
// file.

#include <cstddef>
#include <expected>
#include <filesystem>
#include <string_view>
#include <system_error>

namespace platform {

// The bytes go to a new file ".<name>.XXXXXX" in the file's folder, which takes the old file's
// permissions (0644 for a new file), is synced and renamed over the old one; then the folder is
// synced. On failure the old file is untouched, the new one removed, and the error is the
// system's cause.
std::expected<void, std::error_code> write_file_atomically(const std::filesystem::path& file,
                                                           std::string_view bytes);

// Removes what writes that were cut short (a killed process) left of `file`: the regular files
// named exactly ".<name>.XXXXXX" beside it. Gives how many went.
std::size_t remove_leftover_temporaries(const std::filesystem::path& file);

}  // namespace platform
