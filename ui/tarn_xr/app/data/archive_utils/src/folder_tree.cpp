#include "folder_tree.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <random>
#include <string_view>
#include <vector>

namespace archive_utils {
namespace {

constexpr int kFolderFlags = O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;

std::expected<platform::UniqueFd, int> open_child_folder(int parent, const char* name) {
  platform::UniqueFd folder(openat(parent, name, kFolderFlags));
  if (!folder) return std::unexpected(errno);
  return folder;
}

}  // namespace

std::expected<std::vector<std::string>, int> folder_names(int folder) {
  const int copy = fcntl(folder, F_DUPFD_CLOEXEC, 0);
  if (copy < 0) return std::unexpected(errno);
  DIR* listing = fdopendir(copy);
  if (listing == nullptr) {
    const int error = errno;
    close(copy);
    return std::unexpected(error);
  }
  rewinddir(listing);
  std::vector<std::string> names;
  errno = 0;
  while (const dirent* entry = readdir(listing)) {
    const std::string_view name = entry->d_name;
    if (name != "." && name != "..") names.emplace_back(name);
  }
  const int error = errno;
  closedir(listing);
  if (error != 0) return std::unexpected(error);
  return names;
}

std::expected<platform::UniqueFd, int> open_folder_path(int root,
                                                        const std::filesystem::path& relative) {
  platform::UniqueFd current(fcntl(root, F_DUPFD_CLOEXEC, 0));
  if (!current) return std::unexpected(errno);
  for (const std::filesystem::path& component : relative) {
    const char* name = component.c_str();
    auto child = open_child_folder(current.get(), name);
    if (!child && child.error() == ENOENT) {
      if (mkdirat(current.get(), name, 0777) != 0 && errno != EEXIST) return std::unexpected(errno);
      child = open_child_folder(current.get(), name);
    }
    if (!child) return std::unexpected(child.error());
    current = std::move(*child);
  }
  return current;
}

std::expected<std::string, int> make_fresh_folder(int parent, const std::string& prefix) {
  static constexpr std::string_view kLetters =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
  std::random_device source;
  std::uniform_int_distribution<std::size_t> pick(0, kLetters.size() - 1);
  for (int attempt = 0; attempt < 100; ++attempt) {
    std::string name = prefix;
    for (int letter = 0; letter < 6; ++letter)
      name += kLetters[pick(source)];
    if (mkdirat(parent, name.c_str(), 0777) == 0) return name;
    if (errno != EEXIST) return std::unexpected(errno);
  }
  return std::unexpected(EEXIST);
}

// Walks down one folder at a time and back up through "..", checked against the folder it came
// from, so two descriptors are open at any depth.
std::expected<void, int> remove_tree_at(int parent, const std::string& name) {
  struct stat status {};
  if (fstatat(parent, name.c_str(), &status, AT_SYMLINK_NOFOLLOW) != 0) {
    if (errno == ENOENT) return {};
    return std::unexpected(errno);
  }
  if (!S_ISDIR(status.st_mode)) {
    if (unlinkat(parent, name.c_str(), 0) != 0 && errno != ENOENT) return std::unexpected(errno);
    return {};
  }
  // A folder on the way down: its name in the one above, who it is, and what is left in it.
  struct Level {
    std::string name;
    struct stat identity;
    std::vector<std::string> pending;
  };
  std::vector<Level> path;
  platform::UniqueFd current;
  auto enter = [&](int above, const std::string& child) -> std::expected<void, int> {
    auto folder = open_child_folder(above, child.c_str());
    if (!folder) return std::unexpected(folder.error());
    Level level{child, {}, {}};
    if (fstat(folder->get(), &level.identity) != 0) return std::unexpected(errno);
    auto names = folder_names(folder->get());
    if (!names) return std::unexpected(names.error());
    level.pending = std::move(*names);
    path.push_back(std::move(level));
    current = std::move(*folder);
    return {};
  };
  if (auto entered = enter(parent, name); !entered) return entered;
  while (!path.empty()) {
    Level& level = path.back();
    if (!level.pending.empty()) {
      const std::string child = std::move(level.pending.back());
      level.pending.pop_back();
      if (fstatat(current.get(), child.c_str(), &status, AT_SYMLINK_NOFOLLOW) != 0) {
        if (errno == ENOENT) continue;
        return std::unexpected(errno);
      }
      if (S_ISDIR(status.st_mode)) {
        if (auto entered = enter(current.get(), child); !entered) return entered;
      } else if (unlinkat(current.get(), child.c_str(), 0) != 0 && errno != ENOENT) {
        return std::unexpected(errno);
      }
      continue;
    }
    const std::string done = std::move(level.name);
    path.pop_back();
    if (path.empty()) break;
    platform::UniqueFd above(openat(current.get(), "..", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!above || fstat(above.get(), &status) != 0) return std::unexpected(errno);
    if (status.st_dev != path.back().identity.st_dev ||
        status.st_ino != path.back().identity.st_ino) {
      return std::unexpected(ESTALE);
    }
    if (unlinkat(above.get(), done.c_str(), AT_REMOVEDIR) != 0) return std::unexpected(errno);
    current = std::move(above);
  }
  if (unlinkat(parent, name.c_str(), AT_REMOVEDIR) != 0 && errno != ENOENT) {
    return std::unexpected(errno);
  }
  return {};
}

}  // namespace archive_utils
