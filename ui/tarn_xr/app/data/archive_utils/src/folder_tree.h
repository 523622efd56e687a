#pragma once

// Folders reached and removed through descriptors, one component at a time, never following a
// symbolic link. Errors are errno values.

#include <expected>
#include <filesystem>
#include <string>

#include "platform/unique_fd.h"

namespace archive_utils {

// The folder `relative` (normalised, no "..") below the open folder `root`, each missing
// component made; a component that is a link or no folder fails (ELOOP, ENOTDIR).
std::expected<platform::UniqueFd, int> open_folder_path(int root,
                                                        const std::filesystem::path& relative);

// A new folder "<prefix>XXXXXX" in the open folder `parent`; its name.
std::expected<std::string, int> make_fresh_folder(int parent, const std::string& prefix);

// Removes the entry `name` of the open folder `parent` with everything below it; a link is
// removed itself. A missing entry is no error.
std::expected<void, int> remove_tree_at(int parent, const std::string& name);

}  // namespace archive_utils
