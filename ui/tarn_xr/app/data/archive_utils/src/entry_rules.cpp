/*
 * Decides which archive entries and links may be unpacked, and writes them below an open output
 * folder. entry_path and inside_link_target judge names purely as text, without looking at the
 * disk. create_entry_file and make_link then open the parent folder and work relative to its
 * descriptor, and they fail on a name that is already taken. Errors come back as texts that quote
 * the name passed in.
 */
#include "entry_rules.h"

#include <fcntl.h>
#include <fmt/format.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>

#include "folder_tree.h"
#include "platform/os_error.h"

namespace archive_utils {

namespace fs = std::filesystem;

// Uses the largest unit that divides the size evenly: 1.5 GiB gives "1536 MiB", and one byte over
// 1 MiB gives "1048577 bytes". The >= checks keep 0 from becoming "0 GiB".
std::string size_text(std::uint64_t bytes) {
  constexpr std::uint64_t kMiB = std::uint64_t{1} << 20;
  constexpr std::uint64_t kGiB = std::uint64_t{1} << 30;
  if (bytes >= kGiB && bytes % kGiB == 0) return fmt::format("{} GiB", bytes / kGiB);
  if (bytes >= kMiB && bytes % kMiB == 0) return fmt::format("{} MiB", bytes / kMiB);
  return fmt::format("{} bytes", bytes);
}

// Needs a normalised path, where a climb out shows up in front: "a/../../b" becomes "../b" and is
// refused, but unnormalised it would pass as starting with "a".
bool strictly_inside(const fs::path& path) {
  return !path.empty() && !path.has_root_path() && path != "." && *path.begin() != "..";
}

std::optional<fs::path> entry_path(std::string_view name, std::string_view top_folder) {
  if (!top_folder.empty()) {
    // The length check comes first so that the index below is in range. The slash check keeps top
    // folder "app" from matching "app2/x".
    if (name.size() <= top_folder.size() + 1 || !name.starts_with(top_folder) ||
        name[top_folder.size()] != '/') {
      return std::nullopt;
    }
    name.remove_prefix(top_folder.size() + 1);
  }
  if (name.empty() || name.ends_with('/')) return std::nullopt;
  fs::path path = fs::path(name).lexically_normal();
  // A name such as "a/." normalises to "a/", which has no file name and so counts as a folder.
  if (!strictly_inside(path) || !path.has_filename()) return std::nullopt;
  return path;
}

std::optional<std::string> inside_link_target(const fs::path& link_path, std::string_view target) {
  // symlinkat would stop at a zero byte, and the link made would then differ from the target
  // checked here.
  if (target.empty() || target.size() > kLongestPath ||
      target.find('\0') != std::string_view::npos) {
    return std::nullopt;
  }
  const fs::path normal = fs::path(target).lexically_normal();
  // The target counts from the link's own folder: for the link "bin/run", "../lib/x" gives "lib/x"
  // and stays inside, while "../../x" gives "../x" and is refused.
  if (normal.has_root_path() ||
      !strictly_inside((link_path.parent_path() / normal).lexically_normal())) {
    return std::nullopt;
  }
  return normal.string();
}

std::string write_error(std::string_view name, int code) {
  return fmt::format("Cannot write \"{}\": {}", name, platform::os_error_text(code));
}

namespace {

std::string folder_error(std::string_view name, int code) {
  // These codes mean that a component of the path is not a real folder, which the system's own
  // text would not make clear.
  if (code == ELOOP || code == ENOTDIR) {
    return fmt::format("Cannot write \"{}\": a folder on its path is a link or a file", name);
  }
  return write_error(name, code);
}

}  // namespace

std::expected<platform::UniqueFd, std::string> create_entry_file(int output, const fs::path& path,
                                                                 std::string_view name,
                                                                 mode_t mode) {
  auto folder = open_folder_path(output, path.parent_path());
  if (!folder) return std::unexpected(folder_error(name, folder.error()));
  // O_EXCL makes a taken name fail, even when a link holds it, so nothing existing is overwritten.
  // The process umask still takes bits off `mode`.
  platform::UniqueFd file(openat(folder->get(), path.filename().c_str(),
                                 O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode));
  if (!file) return std::unexpected(write_error(name, errno));
  return file;
}

std::expected<void, std::string> write_all(int file, const char* data, std::size_t size,
                                           std::string_view name) {
  while (size > 0) {
    // write may take less than asked: if 4 of 10 bytes go out, the next round starts at byte 4
    // with 6 left.
    const ssize_t done = write(file, data, size);
    if (done < 0 && errno == EINTR) continue;
    if (done < 0) return std::unexpected(write_error(name, errno));
    data += done;
    size -= static_cast<std::size_t>(done);
  }
  return {};
}

// Stores `target` unchecked, so it has to have come through inside_link_target first.
std::expected<void, std::string> make_link(int output, const fs::path& path, std::string_view name,
                                           const std::string& target) {
  auto folder = open_folder_path(output, path.parent_path());
  if (!folder) return std::unexpected(folder_error(name, folder.error()));
  if (symlinkat(target.c_str(), folder->get(), path.filename().c_str()) != 0) {
    return std::unexpected(write_error(name, errno));
  }
  return {};
}

std::expected<platform::UniqueFd, std::string> open_output_folder(const fs::path& folder) {
  std::error_code made;
  fs::create_directories(folder, made);
  // The open decides, so a failure to create the folder is not reported on its own. If the open
  // fails too, the creation error is preferred, as it came first.
  platform::UniqueFd output(open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (!output) {
    return std::unexpected(fmt::format("Cannot open the folder {}: {}", folder.string(),
                                       platform::os_error_text(made ? made.value() : errno)));
  }
  return output;
}

}  // namespace archive_utils
