/*
 * Unpacks a tar package in one forward pass over libarchive's stream. Each header is checked for
 * count, name and kind before its entry touches the disk; folders and files are written at once,
 * while links are only noted and made after the last entry. The first error ends the run with a
 * message, and what was unpacked until then is not removed here.
 */
#include "archive_utils/tar_extract.h"

#include <archive.h>
#include <archive_entry.h>
#include <fmt/format.h>
#include <sys/stat.h>

#include <array>
#include <cerrno>
#include <memory>
#include <vector>

#include "entry_rules.h"
#include "folder_tree.h"

namespace archive_utils {
namespace {

namespace fs = std::filesystem;

constexpr std::size_t kBlockSize = 1 << 16;

struct ArchiveCloser {
  void operator()(archive* reader) const { archive_read_free(reader); }
};
using Reader = std::unique_ptr<archive, ArchiveCloser>;

// A link put off until the end: `name` is the archive's spelling, kept for messages, `path` the
// place below the output folder.
struct Link {
  std::string name;
  fs::path path;
  std::string target;
};

std::string reader_error(archive* reader) {
  const char* text = archive_error_string(reader);
  return fmt::format("The package cannot be read: {}", text ? text : "unknown error");
}

std::expected<Reader, std::string> open_package(const fs::path& file) {
  Reader reader(archive_read_new());
  if (!reader) return std::unexpected(std::string("The package cannot be read: out of memory"));
  // Only these three compressions, or none, and only the tar format are enabled; anything else
  // fails as unreadable.
  archive_read_support_filter_gzip(reader.get());
  archive_read_support_filter_zstd(reader.get());
  archive_read_support_filter_xz(reader.get());
  archive_read_support_format_tar(reader.get());
  if (archive_read_open_filename(reader.get(), file.c_str(), kBlockSize) != ARCHIVE_OK) {
    return std::unexpected(reader_error(reader.get()));
  }
  return reader;
}

// Keeps nothing of the package's mode but whether anyone may execute: 04711 becomes 0755 without
// its set-user-ID bit, 0600 becomes 0644.
mode_t collapsed_mode(mode_t mode) {
  return (mode & (S_IXUSR | S_IXGRP | S_IXOTH)) ? 0755 : 0644;
}

// The entry's bytes into a new file, exactly as many as its header declares.
std::expected<void, std::string> write_file(archive* reader, archive_entry* entry, int output,
                                            const fs::path& path, const std::string& name) {
  // The file stays private to its owner while it is being filled and gets its final mode after the
  // last byte. Setting that with fchmod also makes it independent of the umask.
  auto file = create_entry_file(output, path, name, 0600);
  if (!file) return std::unexpected(file.error());
  std::array<char, kBlockSize> block;
  for (;;) {
    const la_ssize_t read = archive_read_data(reader, block.data(), block.size());
    if (read < 0) return std::unexpected(reader_error(reader));
    if (read == 0) break;
    if (auto written = write_all(file->get(), block.data(), static_cast<std::size_t>(read), name);
        !written) {
      return written;
    }
  }
  if (fchmod(file->get(), collapsed_mode(archive_entry_perm(entry))) != 0 || !file->close()) {
    return std::unexpected(write_error(name, errno));
  }
  return {};
}

// State of a single run. The reader and the output descriptor are borrowed and must outlive it.
// The counters and noted links carry over from entry to entry and the stream only moves forward,
// so run() is for one call.
class Extraction {
 public:
  Extraction(archive* reader, int output, std::string_view top_folder, const ExtractLimits& limits)
      : reader_(reader), output_(output), top_folder_(top_folder), limits_(limits) {}

  std::expected<void, std::string> run() {
    for (;;) {
      archive_entry* entry = nullptr;
      const int status = archive_read_next_header(reader_, &entry);
      if (status == ARCHIVE_EOF) break;
      // libarchive's codes fall as they get worse: ARCHIVE_WARN still yields a usable entry, a
      // lower code does not.
      if (status < ARCHIVE_WARN) return std::unexpected(reader_error(reader_));
      if (auto taken = take(entry); !taken) return taken;
    }
    // Made last, no link of the package exists yet while its files and folders are written, so
    // none can redirect them.
    for (const Link& link : links_) {
      if (auto made = make_link(output_, link.path, link.name, link.target); !made) return made;
    }
    return {};
  }

 private:
  std::expected<void, std::string> take(archive_entry* entry) {
    const char* raw_name = archive_entry_pathname(entry);
    if (!raw_name) return std::unexpected(std::string("An entry of the package has no name"));
    const std::string name = raw_name;
    // The top folder's own entry and links skipped later count as well.
    if (++entries_ > limits_.max_entries) {
      return std::unexpected(
          fmt::format("The package has more than the {} entries allowed", limits_.max_entries));
    }
    const mode_t type = archive_entry_filetype(entry);
    // The top folder's own entry.
    if (type == AE_IFDIR && (name == top_folder_ || name == fmt::format("{}/", top_folder_))) {
      return {};
    }
    std::string inner = name;
    // Folder names in a tar often end in a slash; "tarnxr/data/" and "tarnxr/data" must give the
    // same path.
    if (type == AE_IFDIR && inner.ends_with('/')) inner.pop_back();
    const auto path = entry_path(inner, top_folder_);
    if (!path) {
      return std::unexpected(
          fmt::format("\"{}\" lies outside the package's folder \"{}\"", name, top_folder_));
    }
    if (path->native().size() > kLongestPath) {
      return std::unexpected(
          fmt::format("\"{}\" names a path longer than {} bytes", name, kLongestPath));
    }
    // Asked before the type, because a hard link can be reported as a regular file.
    if (archive_entry_hardlink(entry)) {
      return std::unexpected(
          fmt::format("\"{}\" is a hard link, which a package may not hold", name));
    }
    switch (type) {
      case AE_IFDIR:
        if (auto folder = open_folder_path(output_, *path); !folder) {
          return std::unexpected(write_error(name, folder.error()));
        }
        return {};
      case AE_IFREG:
        return take_file(entry, *path, name);
      case AE_IFLNK:
        return take_link(entry, *path, name);
      default:
        return std::unexpected(
            fmt::format("\"{}\" is no file, folder or link, which a package may not hold", name));
    }
  }

  std::expected<void, std::string> take_file(archive_entry* entry, const fs::path& path,
                                             const std::string& name) {
    const la_int64_t size = archive_entry_size(entry);
    // Comparing with the room left avoids an overflowing sum. With a limit of 8 and two files of 4
    // bytes taken, 8 - 8 leaves 0, so a third file of 1 byte fails before it is created.
    if (size < 0 || static_cast<std::uint64_t>(size) >
                        limits_.max_unpacked_bytes - std::min(bytes_, limits_.max_unpacked_bytes)) {
      return std::unexpected(fmt::format("The package unpacks to more than {}",
                                         size_text(limits_.max_unpacked_bytes)));
    }
    bytes_ += static_cast<std::uint64_t>(size);
    return write_file(reader_, entry, output_, path, name);
  }

  std::expected<void, std::string> take_link(archive_entry* entry, const fs::path& path,
                                             const std::string& name) {
    // With links switched off the entry is passed over without an error, though its name has been
    // checked and counted.
    if (!limits_.make_links) return {};
    const char* raw_target = archive_entry_symlink(entry);
    const auto target = inside_link_target(path, raw_target ? raw_target : "");
    if (!target) {
      return std::unexpected(fmt::format("\"{}\" links to \"{}\", outside the package's folder",
                                         name, raw_target ? raw_target : ""));
    }
    links_.push_back({name, path, *target});
    return {};
  }

  archive* reader_;
  int output_;
  std::string top_folder_;
  ExtractLimits limits_;
  std::size_t entries_ = 0;
  std::uint64_t bytes_ = 0;
  std::vector<Link> links_;
};

}  // namespace

std::expected<void, std::string> extract_tar_to_disk(const fs::path& archive_file,
                                                     const fs::path& output_folder,
                                                     std::string_view top_folder,
                                                     const ExtractLimits& limits) {
  // The package is opened first, so one that cannot be opened fails before the output folder is
  // touched.
  auto reader = open_package(archive_file);
  if (!reader) return std::unexpected(reader.error());
  auto output = open_output_folder(output_folder);
  if (!output) return std::unexpected(output.error());
  return Extraction(reader->get(), output->get(), top_folder, limits).run();
}

}  // namespace archive_utils
