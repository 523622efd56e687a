#include "archive_utils/zip_extract.h"

#include <fcntl.h>
#include <fmt/format.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zip.h>

#include <algorithm>
#include <cerrno>
#include <memory>
#include <optional>
#include <vector>

#include "folder_tree.h"
#include "platform/os_error.h"
#include "platform/unique_fd.h"

namespace archive_utils {
namespace {

namespace fs = std::filesystem;

constexpr std::uint64_t kBufferSize = 1 << 20;
// The longest path the system opens by name (PATH_MAX less its terminating zero): the longest
// link target, and the longest path below the output folder, which also bounds its depth.
constexpr std::uint64_t kLongestPath = 4095;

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

std::string size_text(std::uint64_t bytes) {
  constexpr std::uint64_t kMiB = std::uint64_t{1} << 20;
  constexpr std::uint64_t kGiB = std::uint64_t{1} << 30;
  if (bytes >= kGiB && bytes % kGiB == 0) return fmt::format("{} GiB", bytes / kGiB);
  if (bytes >= kMiB && bytes % kMiB == 0) return fmt::format("{} MiB", bytes / kMiB);
  return fmt::format("{} bytes", bytes);
}

std::expected<Archive, std::string> open_archive(const fs::path& file) {
  zip_error_t error;
  zip_error_init(&error);
  zip_source_t* source = zip_source_file_create(file.c_str(), 0, -1, &error);
  Archive archive(source ? zip_open_from_source(source, ZIP_RDONLY, &error) : nullptr);
  if (!archive) {
    if (source) zip_source_free(source);
    std::string text =
        fmt::format("Cannot open the archive {}: {}", file.string(), zip_error_strerror(&error));
    zip_error_fini(&error);
    return std::unexpected(std::move(text));
  }
  zip_error_fini(&error);
  return archive;
}

// A normalised relative path that names something strictly inside the folder it starts from.
bool strictly_inside(const fs::path& path) {
  return !path.empty() && !path.has_root_path() && path != "." && *path.begin() != "..";
}

// The entry's path below the output folder; none when the entry is not unpacked.
std::optional<fs::path> entry_path(std::string_view name, std::string_view top_folder) {
  if (!top_folder.empty()) {
    if (name.size() <= top_folder.size() + 1 || !name.starts_with(top_folder) ||
        name[top_folder.size()] != '/') {
      return std::nullopt;
    }
    name.remove_prefix(top_folder.size() + 1);
  }
  if (name.empty() || name.ends_with('/')) return std::nullopt;
  fs::path path = fs::path(name).lexically_normal();
  if (!strictly_inside(path) || !path.has_filename()) return std::nullopt;
  return path;
}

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
    if (zip_stat_index(archive, index, 0, &status) != 0 || !(status.valid & ZIP_STAT_NAME) ||
        !(status.valid & ZIP_STAT_SIZE)) {
      return std::unexpected(
          fmt::format("Entry {} of the archive cannot be read: {}", index, zip_strerror(archive)));
    }
    const std::optional<fs::path> path = entry_path(status.name, top_folder);
    if (!path || is_folder(archive, index)) continue;
    const bool link = status.size > 0 && is_link(archive, index);
    if (link && (status.size > kLongestPath || !limits.make_links)) continue;
    if (path->native().size() > kLongestPath) {
      return std::unexpected(
          fmt::format("\"{}\" names a path longer than {} bytes", status.name, kLongestPath));
    }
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

std::string write_error(std::string_view name, int code) {
  return fmt::format("Cannot write \"{}\": {}", name, platform::os_error_text(code));
}

std::string folder_error(std::string_view name, int code) {
  if (code == ELOOP || code == ENOTDIR) {
    return fmt::format("Cannot write \"{}\": a folder on its path is a link or a file", name);
  }
  return write_error(name, code);
}

std::expected<void, std::string> write_file(zip_t* archive, int output, const Entry& entry) {
  auto folder = open_folder_path(output, entry.path.parent_path());
  if (!folder) return std::unexpected(folder_error(entry.name, folder.error()));
  platform::UniqueFd file(openat(folder->get(), entry.path.filename().c_str(),
                                 O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666));
  if (!file) return std::unexpected(write_error(entry.name, errno));
  auto written = read_entry(
      archive, entry, [&](const char* data, std::size_t size) -> std::expected<void, std::string> {
        while (size > 0) {
          const ssize_t done = write(file.get(), data, size);
          if (done < 0 && errno == EINTR) continue;
          if (done < 0) return std::unexpected(write_error(entry.name, errno));
          data += done;
          size -= static_cast<std::size_t>(done);
        }
        return {};
      });
  if (!written) return written;
  if (!file.close()) return std::unexpected(write_error(entry.name, errno));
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
  if (target.find('\0') != std::string::npos) return std::nullopt;
  const fs::path normal = fs::path(target).lexically_normal();
  if (normal.has_root_path() ||
      !strictly_inside((entry.path.parent_path() / normal).lexically_normal())) {
    return std::nullopt;
  }
  return normal.string();
}

std::expected<void, std::string> make_link(int output, const Link& link) {
  auto folder = open_folder_path(output, link.path.parent_path());
  if (!folder) return std::unexpected(folder_error(link.name, folder.error()));
  if (symlinkat(link.target.c_str(), folder->get(), link.path.filename().c_str()) != 0) {
    return std::unexpected(write_error(link.name, errno));
  }
  return {};
}

}  // namespace

std::expected<void, std::string> extractZipToDisk(const fs::path& archive_file,
                                                  const fs::path& output_folder,
                                                  std::string_view top_folder,
                                                  const ExtractLimits& limits) {
  auto archive = open_archive(archive_file);
  if (!archive) return std::unexpected(archive.error());
  const auto entries = plan(archive->get(), top_folder, limits);
  if (!entries) return std::unexpected(entries.error());

  std::error_code made;
  fs::create_directories(output_folder, made);
  platform::UniqueFd output(open(output_folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (!output) {
    return std::unexpected(fmt::format("Cannot open the folder {}: {}", output_folder.string(),
                                       platform::os_error_text(made ? made.value() : errno)));
  }
  std::vector<Link> links;
  for (const Entry& entry : *entries) {
    if (!entry.link) {
      if (auto written = write_file(archive->get(), output.get(), entry); !written) return written;
      continue;
    }
    auto target = link_target(archive->get(), entry);
    if (!target) return std::unexpected(target.error());
    if (*target) links.push_back({entry.name, entry.path, std::move(**target)});
  }
  for (const Link& link : links) {
    if (auto made_link = make_link(output.get(), link); !made_link) return made_link;
  }
  return {};
}

}  // namespace archive_utils
