#pragma once

// A folder unpacked from an archive put in place of an installed one, and an installed folder
// removed, so that no half-written or half-removed folder ever stands under the installed name.

#include <expected>
#include <filesystem>
#include <string>
#include <string_view>

#include "archive_utils/zip_extract.h"

namespace archive_utils {

// Unpacks the entries under "<top_folder>/" of the checked ZIP file `archive` into a fresh
// "<parent>/.<name>-new-XXXXXX" (extractZipToDisk), flushes it to the disk, moves an installed
// "<parent>/<name>" aside, renames the new folder into its place and removes the replaced one.
// On failure the installed folder stays as it was and the new one is removed. The archive is
// removed in either case. Leftovers of an install that was killed half way
// (".<name>-new-*", ".<name>-old-*") are removed first.
std::expected<void, std::string> install_archive_folder(const std::filesystem::path& archive,
                                                        const std::filesystem::path& parent,
                                                        std::string_view name,
                                                        std::string_view top_folder,
                                                        const ExtractLimits& limits = {});

// Removes `folder` with everything in it; links inside are removed, never followed, and a
// `folder` that is itself a link loses only the link. The folder is renamed aside first, so a
// failure half way leaves nothing under its name. A folder that is not there is no error.
std::expected<void, std::string> remove_folder_tree(const std::filesystem::path& folder);

}  // namespace archive_utils
