#pragma once

// A program package, a tar archive (gzip-, zstd- or xz-compressed, or plain), unpacked onto the
// disk. Stricter than the ZIP extraction: a package is made by us, so anything that would land
// outside the output folder fails the whole extraction instead of being skipped.

#include <expected>
#include <filesystem>
#include <string>
#include <string_view>

#include "archive_utils/zip_extract.h"

namespace archive_utils {

// Unpacks every entry below "<top_folder>/" of the tar file `archive` into `output_folder`
// (made when missing). Files get mode 0755 when the entry has any execute bit, else 0644;
// folders 0755; links are made last and only when their target stays strictly inside. Fails with
// a text saying what and where on: an entry outside "<top_folder>/" or climbing out of it, a link
// whose target leaves the folder, a hard link, device, FIFO or socket, a name taken twice, more
// entries or bytes than `limits`, a truncated or malformed archive, and any write error. What
// was written stays, so the output folder is best a fresh one that the caller removes on failure.
std::expected<void, std::string> extract_tar_to_disk(const std::filesystem::path& archive,
                                                     const std::filesystem::path& output_folder,
                                                     std::string_view top_folder,
                                                     const ExtractLimits& limits = {});

}  // namespace archive_utils
