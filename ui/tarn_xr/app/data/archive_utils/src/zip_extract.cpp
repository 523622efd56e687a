/*
 * Unpacks a ZIP archive in two stages: plan() goes through the whole directory and settles which
 * entries are wanted and whether they fit the limits, then extractZipToDisk reads them in that
 * order. Files are written straight away; a link's target is read like file content, checked, and
 * held back until the files are done. Both kinds of content go through read_entry, which holds the
 * data to the size the plan counted, so a false size in the directory cannot get past the total.
 */
#include "archive_utils/zip_extract.h"

#include <fmt/format.h>
#include <sys/stat.h>
#include <zip.h>

#include <algorithm>
#include <cerrno>
#include <memory>
#include <optional>
#include <vector>

#include "entry_rules.h"
#include "platform/os_error.h"

namespace archive_utils {
namespace {

namespace fs = std::filesystem;

constexpr std::uint64_t kBufferSize = 1 << 20;

struct ArchiveCloser {
  void operator()(zip_t* archive) const { zip_discard(archive); }
};
using Archive = std::unique_ptr<zip_t, ArchiveCloser>;

struct EntryCloser {
  void operator()(zip_file_t* entry) const { zip_fclose(entry); }
};
using EntryReader = std::unique_ptr<zip_file_t, EntryCloser>;

// One entry to unpack: its name in the archive and its path below the output folder.
struct Entry {
  // Entries are opened by this position rather than by name, so two with the same name stay
  // distinct.
  zip_uint64_t index;
  std::string name;
  fs::path path;
  std::uint64_t size;
  bool link;
};

struct Link {
  std::string name;
  fs::path path;
  std::string target;
};

std::expected<Archive, std::string> open_archive(const fs::path& file) {
  zip_error_t error;
  zip_error_init(&error);
  zip_source_t* source = zip_source_file_create(file.c_str(), 0, -1, &error);
  // zip_open_from_source takes over the source only when it succeeds, so after a failure it still
  // has to be freed here.
  Archive archive(source ? zip_open_from_source(source, ZIP_RDONLY, &error) : nullptr);
  if (!archive) {
    if (source) zip_source_free(source);
    // The message text belongs to `error`, so it is copied out before zip_error_fini releases it.
    std::string text =
        fmt::format("Cannot open the archive {}: {}", file.string(), zip_error_strerror(&error));
    zip_error_fini(&error);
    return std::unexpected(std::move(text));
  }
  zip_error_fini(&error);
  return archive;
}

// For entries made on Unix the upper 16 bits of the attributes hold the file mode: 0xA1FF0000
// gives 0xA1FF, octal 120777, a link. Entries from other systems, or without readable attributes,
// count as no link.
bool is_link(zip_t* archive, zip_uint64_t index) {
  zip_uint8_t system = 0;
  zip_uint32_t attributes = 0;
  if (zip_file_get_external_attributes(archive, index, 0, &system, &attributes) != 0) return false;
  return system == ZIP_OPSYS_UNIX && S_ISLNK(attributes >> 16);
}

bool is_folder(zip_t* archive, zip_uint64_t index) {
  zip_uint8_t system = 0;
  zip_uint32_t attributes = 0;
  if (zip_file_get_external_attributes(archive, index, 0, &system, &attributes) != 0) return false;
  return system == ZIP_OPSYS_UNIX && S_ISDIR(attributes >> 16);
}

// The entries to unpack in archive order, within the limits.
std::expected<std::vector<Entry>, std::string> plan(zip_t* archive, std::string_view top_folder,
                                                    const ExtractLimits& limits) {
  const zip_int64_t count = zip_get_num_entries(archive, 0);
  if (count < 0) return std::unexpected(std::string("The archive cannot be read"));
  if (static_cast<std::uint64_t>(count) > limits.max_entries) {
    return std::unexpected(fmt::format("The archive has {} entries, more than the {} allowed",
                                       count, limits.max_entries));
  }
  std::vector<Entry> entries;
  std::uint64_t total = 0;
  for (zip_uint64_t index = 0; index < static_cast<zip_uint64_t>(count); ++index) {
    zip_stat_t status;
    zip_stat_init(&status);
    // zip_stat_index can succeed with fields left out, so the name and the size are checked for
    // separately.
    if (zip_stat_index(archive, index, 0, &status) != 0 || !(status.valid & ZIP_STAT_NAME) ||
        !(status.valid & ZIP_STAT_SIZE)) {
      return std::unexpected(
          fmt::format("Entry {} of the archive cannot be read: {}", index, zip_strerror(archive)));
    }
    const std::optional<fs::path> path = entry_path(status.name, top_folder);
    // An entry without a path under `top_folder` is skipped, not refused. Folder entries are
    // passed over too, so nothing is made for an empty folder.
    if (!path || is_folder(archive, index)) continue;
    const bool link = status.size > 0 && is_link(archive, index);
    // A link's content is its target, so one larger than the longest path is dropped before it
    // would be read into memory.
    if (link && (status.size > kLongestPath || !limits.make_links)) continue;
    if (path->native().size() > kLongestPath) {
      return std::unexpected(
          fmt::format("\"{}\" names a path longer than {} bytes", status.name, kLongestPath));
    }
    // `total` never passes the limit, so the difference is the room left: with a limit of 100 and
    // 90 planned, an entry of 10 fits and one of 11 fails.
    if (status.size > limits.max_unpacked_bytes - std::min(total, limits.max_unpacked_bytes)) {
      return std::unexpected(
          fmt::format("The archive unpacks to more than {}", size_text(limits.max_unpacked_bytes)));
    }
    total += status.size;
    entries.push_back({index, status.name, *path, status.size, link});
  }
  return entries;
}

// Hands the entry's bytes to `sink` piece by piece; exactly its declared size or an error.
template <typename Sink>
std::expected<void, std::string> read_entry(zip_t* archive, const Entry& entry, Sink&& sink) {
  EntryReader reader(zip_fopen_index(archive, entry.index, 0));
  if (!reader) {
    return std::unexpected(
        fmt::format("Cannot read \"{}\" from the archive: {}", entry.name, zip_strerror(archive)));
  }
  // One byte more than declared is asked for, to notice data that goes on. For a declared 1000 the
  // first read asks for 1001: getting 1001 is an error; getting 1000 leaves 0, and the next read
  // asks for 1 byte and must return 0. The spare byte also keeps the buffer non-empty for an entry
  // of size 0.
  std::vector<char> buffer(std::min(entry.size, kBufferSize) + 1);
  std::uint64_t left = entry.size;
  for (;;) {
    const zip_int64_t read =
        zip_fread(reader.get(), buffer.data(), std::min<std::uint64_t>(buffer.size(), left + 1));
    if (read < 0) {
      return std::unexpected(fmt::format("Cannot read \"{}\" from the archive: {}", entry.name,
                                         zip_file_strerror(reader.get())));
    }
    if (read == 0) break;
    // Checked before the sink is called, so the surplus piece is not handed on.
    if (static_cast<std::uint64_t>(read) > left) {
      return std::unexpected(fmt::format("\"{}\" unpacks beyond its declared size of {}",
                                         entry.name, size_text(entry.size)));
    }
    left -= static_cast<std::uint64_t>(read);
    if (auto taken = sink(buffer.data(), static_cast<std::size_t>(read)); !taken) return taken;
  }
  if (left > 0) {
    return std::unexpected(fmt::format("\"{}\" ends before its declared size of {}", entry.name,
                                       size_text(entry.size)));
  }
  return {};
}

std::expected<void, std::string> write_file(zip_t* archive, int output, const Entry& entry) {
  auto file = create_entry_file(output, entry.path, entry.name);
  if (!file) return std::unexpected(file.error());
  auto written = read_entry(archive, entry, [&](const char* data, std::size_t size) {
    return write_all(file->get(), data, size, entry.name);
  });
  if (!written) return written;
  // Closed by hand, because an error that shows only on closing must fail the entry.
  if (!file->close()) return std::unexpected(write_error(entry.name, errno));
  return {};
}

// The link's target, normalised; none when it is refused.
std::expected<std::optional<std::string>, std::string> link_target(zip_t* archive,
                                                                   const Entry& entry) {
  std::string target;
  auto read = read_entry(
      archive, entry, [&](const char* data, std::size_t size) -> std::expected<void, std::string> {
        target.append(data, size);
        return {};
      });
  if (!read) return std::unexpected(read.error());
  return inside_link_target(entry.path, target);
}

}  // namespace

std::expected<void, std::string> extractZipToDisk(const fs::path& archive_file,
                                                  const fs::path& output_folder,
                                                  std::string_view top_folder,
                                                  const ExtractLimits& limits) {
  auto archive = open_archive(archive_file);
  if (!archive) return std::unexpected(archive.error());
  // Planned before the output folder is opened, so an archive over the limits writes nothing.
  const auto entries = plan(archive->get(), top_folder, limits);
  if (!entries) return std::unexpected(entries.error());

  auto output = open_output_folder(output_folder);
  if (!output) return std::unexpected(output.error());
  std::vector<Link> links;
  for (const Entry& entry : *entries) {
    if (!entry.link) {
      if (auto written = write_file(archive->get(), output->get(), entry); !written) return written;
      continue;
    }
    auto target = link_target(archive->get(), entry);
    if (!target) return std::unexpected(target.error());
    // The outer value is the outcome of the read, the inner one the checked target; a refused link
    // is dropped and the rest still unpacks.
    if (*target) links.push_back({entry.name, entry.path, std::move(**target)});
  }
  // No link of this archive is on disk while its files are written, so no entry's path can lead
  // through one.
  for (const Link& link : links) {
    if (auto made = make_link(output->get(), link.path, link.name, link.target); !made) return made;
  }
  return {};
}

}  // namespace archive_utils
