/*
 * Installs an archive's folder under a fixed name and removes installed folders, using renames so
 * that the name changes hands in single steps. An install clears old leftovers, unpacks into a
 * hidden folder beside the target, flushes it and then swaps it in. A removal first renames the
 * folder into a hidden holder and then deletes that. Both work through a descriptor of the parent
 * folder and share move_aside. The hidden names start with new_prefix or old_prefix, by which
 * remove_leftovers finds them again.
 */
#include "archive_utils/folder_install.h"

#include <fcntl.h>
#include <fmt/format.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <optional>
#include <system_error>
#include <vector>

#include "folder_tree.h"
#include "platform/os_error.h"
#include "platform/unique_fd.h"

namespace archive_utils {
namespace {

namespace fs = std::filesystem;

// For "app" this gives ".app-new-", to which make_fresh_folder adds its own ending.
// remove_leftovers matches the same text, so both sides have to use this function.
std::string new_prefix(std::string_view name) {
  return fmt::format(".{}-new-", name);
}
std::string old_prefix(std::string_view name) {
  return fmt::format(".{}-old-", name);
}

std::expected<platform::UniqueFd, int> open_folder(const fs::path& folder) {
  platform::UniqueFd fd(open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (!fd) return std::unexpected(errno);
  return fd;
}

std::string open_error(const fs::path& folder, int code) {
  return fmt::format("Cannot open the folder {}: {}", folder.string(),
                     platform::os_error_text(code));
}

// Removes what an install or removal that was killed half way left in `parent`.
void remove_leftovers(int parent, const fs::path& parent_path, std::string_view name) {
  std::error_code error;
  // The names are gathered before anything is removed, because deleting entries while the folder
  // is being read leaves it open what the iterator returns next.
  std::vector<std::string> leftovers;
  for (const fs::directory_entry& entry : fs::directory_iterator(parent_path, error)) {
    const std::string child = entry.path().filename().string();
    if (child.starts_with(new_prefix(name)) || child.starts_with(old_prefix(name))) {
      leftovers.push_back(child);
    }
  }
  for (const std::string& child : leftovers)
    (void)remove_tree_at(parent, child);
}

// Moves `parent`/`name` into a fresh ".<name>-old-XXXXXX" of `parent`; that folder's name.
std::expected<std::string, int> move_aside(int parent, const std::string& name) {
  auto holder = make_fresh_folder(parent, old_prefix(name));
  if (!holder) return holder;
  if (renameat(parent, name.c_str(), parent, fmt::format("{}/{}", *holder, name).c_str()) != 0) {
    // Saved first, since removing the empty holder can change errno.
    const int error = errno;
    (void)remove_tree_at(parent, *holder);
    return std::unexpected(error);
  }
  return holder;
}

bool exists_at(int parent, const std::string& name) {
  struct stat status {};
  // Looks at the name itself, so a link counts as existing even when its target is gone.
  return fstatat(parent, name.c_str(), &status, AT_SYMLINK_NOFOLLOW) == 0;
}

std::expected<void, std::string> flush(int parent, const std::string& folder) {
  platform::UniqueFd fd(
      openat(parent, folder.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
  // syncfs writes out the whole file system that holds the folder, which spares opening the
  // unpacked files one by one. It has to come before the rename: otherwise a power cut could leave
  // the installed name on files whose contents never reached the disk.
  if (!fd || syncfs(fd.get()) != 0) {
    return std::unexpected(
        fmt::format("Cannot flush the unpacked files: {}", platform::os_error_text(errno)));
  }
  return {};
}

// Puts the unpacked folder `fresh` of `parent` in the place of `name`; an installed `name` is
// moved aside first, back again when the new one cannot take its place, and removed last.
std::expected<void, std::string> replace_installed(int parent, const fs::path& parent_path,
                                                   const std::string& fresh,
                                                   const std::string& name) {
  // Stays empty when nothing was installed, and then there is nothing to put back or remove below.
  std::optional<std::string> holder;
  if (exists_at(parent, name)) {
    auto moved = move_aside(parent, name);
    if (!moved) {
      return std::unexpected(fmt::format("Cannot move the installed {} aside: {}", name,
                                         platform::os_error_text(moved.error())));
    }
    holder = std::move(*moved);
  }
  // The name is free by now. Without the move aside, this rename would fail on an installed folder
  // that has anything in it.
  if (renameat(parent, fresh.c_str(), parent, name.c_str()) != 0) {
    // Saved before the steps that put the old folder back, so the text gives the reason the new
    // one could not take its place.
    const int error = errno;
    if (holder) {
      (void)renameat(parent, fmt::format("{}/{}", *holder, name).c_str(), parent, name.c_str());
      (void)remove_tree_at(parent, *holder);
    }
    return std::unexpected(
        fmt::format("Cannot put the new {} in place: {}", name, platform::os_error_text(error)));
  }
  // Writes the renames in the parent folder to the disk before the replaced folder is deleted. In
  // the other order a power cut could keep the deletion but lose the rename.
  if (fsync(parent) != 0) {
    return std::unexpected(
        fmt::format("Cannot flush {}: {}", parent_path.string(), platform::os_error_text(errno)));
  }
  if (!holder) return {};
  if (auto removed = remove_tree_at(parent, *holder); !removed) {
    return std::unexpected(fmt::format("Cannot remove the replaced {}: {}", name,
                                       platform::os_error_text(removed.error())));
  }
  return {};
}

std::expected<void, std::string> install(const fs::path& archive, const fs::path& parent_path,
                                         const std::string& name, std::string_view top_folder,
                                         const ExtractLimits& limits) {
  auto parent = open_folder(parent_path);
  if (!parent) return std::unexpected(open_error(parent_path, parent.error()));
  // Has to run before the fresh folder is made, because that folder's name matches the pattern
  // removed here.
  remove_leftovers(parent->get(), parent_path, name);

  // Made in the parent itself and not in a general temporary folder, since a rename cannot cross
  // file systems.
  const auto fresh = make_fresh_folder(parent->get(), new_prefix(name));
  if (!fresh) {
    return std::unexpected(fmt::format("Cannot make a folder in {}: {}", parent_path.string(),
                                       platform::os_error_text(fresh.error())));
  }
  // A failed step skips the ones after it, and its text is what the caller gets. The result of the
  // clean-up below is dropped so that it cannot hide that text.
  auto placed = extractZipToDisk(archive, parent_path / *fresh, top_folder, limits);
  if (placed) placed = flush(parent->get(), *fresh);
  if (placed) placed = replace_installed(parent->get(), parent_path, *fresh, name);
  if (!placed) (void)remove_tree_at(parent->get(), *fresh);
  return placed;
}

}  // namespace

std::expected<void, std::string> install_archive_folder(const fs::path& archive,
                                                        const fs::path& parent,
                                                        std::string_view name,
                                                        std::string_view top_folder,
                                                        const ExtractLimits& limits) {
  auto installed = install(archive, parent, std::string(name), top_folder, limits);
  std::error_code error;
  fs::remove(archive, error);
  // An archive that is already gone sets no error. When the install failed as well, its error is
  // returned, not this one.
  if (error && installed) {
    return std::unexpected(fmt::format("Cannot remove the archive {}: {}", archive.string(),
                                       platform::os_error_text(error)));
  }
  return installed;
}

std::expected<void, std::string> remove_folder_tree(const fs::path& folder) {
  fs::path normal = folder.lexically_normal();
  // A trailing slash leaves an empty file name, so it is cut off: "/opt/app/" becomes "/opt/app",
  // with the name "app" in "/opt". This also makes "link/" mean the link and not the folder it
  // points to.
  if (!normal.has_filename()) normal = normal.parent_path();
  const std::string name = normal.filename().string();
  // Refuses paths without a name that can be renamed in a parent: "/" and an empty path end up
  // with an empty name, and "a/.." normalises to ".".
  if (name.empty() || name == "." || name == "..") {
    return std::unexpected(fmt::format("Cannot remove {}: not a folder's name", folder.string()));
  }
  const fs::path parent_path = normal.has_parent_path() ? normal.parent_path() : fs::path(".");
  auto parent = open_folder(parent_path);
  // With no parent folder there is no folder to remove either, so this counts as done.
  if (!parent && parent.error() == ENOENT) return {};
  if (!parent) return std::unexpected(open_error(parent_path, parent.error()));
  if (!exists_at(parent->get(), name)) return {};
  auto failed = [&](int code) {
    return std::unexpected(
        fmt::format("Cannot remove {}: {}", folder.string(), platform::os_error_text(code)));
  };
  struct stat status {};
  // A file or link goes in one unlink, so it needs no move aside. ENOENT means it vanished after
  // the look above, which is the result wanted.
  if (fstatat(parent->get(), name.c_str(), &status, AT_SYMLINK_NOFOLLOW) == 0 &&
      !S_ISDIR(status.st_mode)) {
    if (unlinkat(parent->get(), name.c_str(), 0) != 0 && errno != ENOENT) return failed(errno);
    return {};
  }
  // From here on the name is free, whatever becomes of the deletion. What a failed deletion leaves
  // lies under the old_prefix name, where a later install of the same name in this parent looks
  // for leftovers.
  auto holder = move_aside(parent->get(), name);
  if (!holder) return failed(holder.error());
  if (auto removed = remove_tree_at(parent->get(), *holder); !removed) {
    return failed(removed.error());
  }
  return {};
}

}  // namespace archive_utils
