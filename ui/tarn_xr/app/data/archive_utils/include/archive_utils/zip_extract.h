#pragma once

// One top folder of a ZIP archive unpacked onto the disk, never writing outside the output
// folder and never through a symbolic link.

#include <cstddef>
#include <cstdint>
#include <expected>
#include <filesystem>
#include <string>
#include <string_view>

namespace archive_utils {

struct ExtractLimits {
  // Entries of the whole archive.
  std::size_t max_entries = 10'000;
  // The declared sizes of everything unpacked, added up.
  std::uint64_t max_unpacked_bytes = std::uint64_t{1} << 30;
  // Links that stay inside are made; off, every link entry is skipped.
  bool make_links = true;
};

// Unpacks the entries under "<top_folder>/" of the ZIP file `archive` (every entry with an empty
// `top_folder`) into `output_folder` (made with its parents when missing), read from the file,
// each below the output folder by its inner path. Skipped: every other entry, folder
// entries (folders come with the entries inside them), names that are absolute or normalise to
// a path not strictly inside, and links (Unix entries of type S_IFLNK) whose target is absolute
// or, seen from the link's folder, not strictly inside. Folders are opened one component at a
// time without following links, files are created exclusively, and links are made last, so a
// name that is already taken (a repeated entry, a file below a link entry) fails. An entry that
// holds more or fewer bytes than it declares or whose path is longer than the system opens
// (4095 bytes), an archive over `limits`, and any read or write error fail the extraction with a
// text saying what and where; what was written stays, so the output folder is best a fresh one
// that the caller removes on failure.
std::expected<void, std::string> extractZipToDisk(const std::filesystem::path& archive,
                                                  const std::filesystem::path& output_folder,
                                                  std::string_view top_folder,
                                                  const ExtractLimits& limits = {});

}  // namespace archive_utils
