/*
 * Reaches, creates and deletes folders relative to an open descriptor, so each step acts on the
 * folder that was opened rather than on a path looked up afresh. Walking down and deleting share
 * one child-opening helper, whose flags refuse a link. Deletion recurses: it lists a folder,
 * empties it through its own descriptor, then removes its name from the parent.
 */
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

// The names in the open folder `folder`, without "." and "..".
std::expected<std::vector<std::string>, int> folder_names(int folder) {
  // closedir closes the descriptor given to fdopendir, so the listing gets a duplicate and the
  // caller's `folder` stays open.
  const int copy = fcntl(folder, F_DUPFD_CLOEXEC, 0);
  if (copy < 0) return std::unexpected(errno);
  DIR* listing = fdopendir(copy);
  if (listing == nullptr) {
    const int error = errno;
    close(copy);
    return std::unexpected(error);
  }
  // A duplicate shares its read position with the original, so an earlier listing could have left
  // it at the end.
  rewinddir(listing);
  std::vector<std::string> names;
  // readdir returns null both at the end and on an error; errno tells them apart, so it must start
  // at 0.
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

}  // namespace

std::expected<platform::UniqueFd, int> open_folder_path(int root,
                                                        const std::filesystem::path& relative) {
  platform::UniqueFd current(fcntl(root, F_DUPFD_CLOEXEC, 0));
  if (!current) return std::unexpected(errno);
  for (const std::filesystem::path& component : relative) {
    const char* name = component.c_str();
    auto child = open_child_folder(current.get(), name);
    if (!child && child.error() == ENOENT) {
      // EEXIST means the folder appeared after the failed open; the second open then decides
      // whether it is usable.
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
    // mkdirat itself claims the name, so a taken one shows up here and leads to another draw, up
    // to 100 in all.
    if (errno != EEXIST) return std::unexpected(errno);
  }
  return std::unexpected(EEXIST);
}

std::expected<void, int> remove_tree_at(int parent, const std::string& name) {
  struct stat status {};
  if (fstatat(parent, name.c_str(), &status, AT_SYMLINK_NOFOLLOW) != 0) {
    if (errno == ENOENT) return {};
    return std::unexpected(errno);
  }
  if (S_ISDIR(status.st_mode)) {
    auto folder = open_child_folder(parent, name.c_str());
    if (!folder) return std::unexpected(folder.error());
    // The names are read in full before the first deletion, so the listing does not change while
    // it is being read.
    const auto names = folder_names(folder->get());
    if (!names) return std::unexpected(names.error());
    for (const std::string& child : *names) {
      if (auto removed = remove_tree_at(folder->get(), child); !removed) return removed;
    }
  }
  if (unlinkat(parent, name.c_str(), S_ISDIR(status.st_mode) ? AT_REMOVEDIR : 0) != 0 &&
      errno != ENOENT) {
    return std::unexpected(errno);
  }
  return {};
}

}  // namespace archive_utils
