/*
 * Lists the asset files below a folder and imports new ones from a file, a ZIP archive or another
 * folder. import_asset() checks the name and the size, fills a hidden staging folder beside the
 * assets and renames it to its final name as the last step, so a half-built asset never appears
 * under that name. The listing passes over hidden folders, and remove_unfinished_imports() finds
 * leftovers by the mark in their names. Most file system calls take an error code, which the
 * functions turn into a message or use to end a walk.
 */
#include "app/modules/manage_environment/asset_folder.h"

#include <fcntl.h>
#include <fmt/format.h>
#include <stdio.h>
#include <stdlib.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cerrno>
#include <cstdint>
#include <optional>
#include <string_view>
#include <system_error>

#include "archive_utils/folder_install.h"
#include "archive_utils/zip_extract.h"
#include "platform/os_error.h"

namespace tarn::app {
namespace {

namespace fs = std::filesystem;

// An import's hidden folder is ".<name>.importing-XXXXXX".
constexpr std::string_view kImportingMark = ".importing-";

// The parameter is unsigned char because std::tolower is undefined for negative values, which the
// bytes of non-ASCII names can be where char is signed.
std::string lower(std::string text) {
  std::ranges::transform(text, text.begin(),
                         [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return text;
}

// Only the end of the path counts, so "Room.GLB" is an asset file and "room.glb.part" is not.
bool is_asset_file(const fs::path& file) {
  static constexpr std::array<const char*, 4> kEndings = {".gltf", ".glb", ".exr", ".hdr"};
  const std::string name = lower(file.string());
  return std::ranges::any_of(kEndings, [&](const char* ending) { return name.ends_with(ending); });
}

bool is_hidden(const fs::path& path) {
  return path.filename().string().starts_with('.');
}

std::string copy_error(const fs::path& path, const std::error_code& error) {
  return fmt::format("Cannot copy {}: {}", path.string(), platform::os_error_text(error));
}

// The source's files and folders below `target`, in listing order; links and other entries are
// skipped. The first error ends the copy.
std::expected<void, std::string> copy_folder(const fs::path& source, const fs::path& target) {
  std::error_code error;
  fs::directory_iterator entries(source, error);
  if (error) return std::unexpected(copy_error(source, error));
  for (const fs::directory_entry& entry : entries) {
    const fs::path destination = target / entry.path().filename();
    // symlink_status does not follow links, so a link is neither a regular file nor a directory
    // here and falls through both branches.
    const fs::file_status status = entry.symlink_status(error);
    if (error) return std::unexpected(copy_error(entry.path(), error));
    if (fs::is_regular_file(status)) {
      fs::copy_file(entry.path(), destination, fs::copy_options::overwrite_existing, error);
    } else if (fs::is_directory(status)) {
      fs::create_directories(destination, error);
      if (!error) {
        // An error from a deeper level is returned as it is, since it already names the path that
        // failed.
        if (auto copied = copy_folder(entry.path(), destination); !copied) return copied;
      }
    }
    // Catches what either branch left in `error`: a failed file copy or a folder that could not be
    // made.
    if (error) return std::unexpected(copy_error(entry.path(), error));
  }
  return {};
}

// Divides by 2^30, so 1610612736 bytes give 1.5.
double gib(std::uintmax_t bytes) {
  return static_cast<double>(bytes) / static_cast<double>(std::uintmax_t{1} << 30);
}

// The bytes a file or folder import copies: the file's, or the folder's regular files' below it
// (links are not copied).
std::expected<std::uintmax_t, std::string> bytes_to_copy(const fs::path& source, ImportKind kind) {
  std::error_code error;
  if (kind == ImportKind::file) {
    const std::uintmax_t size = fs::file_size(source, error);
    if (error) return std::unexpected(copy_error(source, error));
    return size;
  }
  std::uintmax_t total = 0;
  // By default the walk does not go into linked folders, which keeps the total in step with what
  // copy_folder() copies.
  fs::recursive_directory_iterator walk(source, error);
  for (; !error && walk != fs::recursive_directory_iterator(); walk.increment(error)) {
    // Kept apart from `error`, which ends the loop: an entry whose status or size cannot be read
    // is left out of the total and the walk goes on.
    std::error_code status_error;
    if (!fs::is_regular_file(walk->symlink_status(status_error))) continue;
    const std::uintmax_t bytes = walk->file_size(status_error);
    if (!status_error) total += bytes;
  }
  if (error) return std::unexpected(copy_error(source, error));
  return total;
}

// Why `source` is too large to import into `assets`: over kLargestImport or the free space of
// the assets' file system. A ZIP archive is held to its extraction limits instead.
std::optional<std::string> import_size_problem(const fs::path& assets, const fs::path& source,
                                               ImportKind kind) {
  if (kind == ImportKind::zip) return std::nullopt;
  const auto size = bytes_to_copy(source, kind);
  if (!size) return size.error();
  // Exactly 4 GiB still passes; one byte more is refused.
  if (*size > kLargestImport) {
    return fmt::format("{} is too large to import: {:.1f} GiB, an import holds at most {:.1f} GiB",
                       source.filename().string(), gib(*size), gib(kLargestImport));
  }
  std::error_code error;
  const fs::space_info space = fs::space(assets, error);
  // When the free space cannot be read, this check is skipped and the import goes ahead.
  if (!error && *size > space.available) {
    return fmt::format("{} is too large to import: {:.1f} GiB, {} has {:.1f} GiB free",
                       source.filename().string(), gib(*size), assets.string(),
                       gib(space.available));
  }
  return std::nullopt;
}

// Puts the source's content into `staging` and leaves any partial result there on failure;
// import_asset() removes it.
std::expected<void, std::string> fill(const fs::path& staging, const fs::path& source,
                                      ImportKind kind) {
  std::error_code error;
  switch (kind) {
    case ImportKind::file:
      // Needs no overwrite option, as the staging folder is new and empty.
      fs::copy_file(source, staging / source.filename(), error);
      if (error) return std::unexpected(copy_error(source, error));
      return {};
    case ImportKind::zip: {
      archive_utils::ExtractLimits limits;
      limits.make_links = false;
      return archive_utils::extractZipToDisk(source, staging, "", limits);
    }
    case ImportKind::folder:
      return copy_folder(source, staging);
  }
  return {};
}

}  // namespace

std::vector<ListedAsset> list_immersive_assets(const fs::path& folder) {
  std::error_code error;
  // The result is not looked at: if the folder is still missing, opening the walk below fails and
  // the list comes back empty.
  fs::create_directories(folder, error);
  std::vector<ListedAsset> found;
  fs::recursive_directory_iterator walk(folder, fs::directory_options::skip_permission_denied,
                                        error);
  for (; !error && walk != fs::recursive_directory_iterator(); walk.increment(error)) {
    const fs::directory_entry& entry = *walk;
    std::error_code status_error;
    if (entry.is_directory(status_error)) {
      // Has to be called before the walk moves on, as it cancels the descent into the current
      // folder only. Without it the files of an import in progress would be listed as assets.
      if (is_hidden(entry.path())) walk.disable_recursion_pending();
      continue;
    }
    if (!entry.is_regular_file(status_error) || !is_asset_file(entry.path())) continue;
    // "<folder>/room/scene.glb" is listed under the name "room"; a file lying directly in `folder`
    // gets the name of `folder` itself.
    found.push_back({entry.path().parent_path().filename().string(), entry.path().string()});
  }
  // The file system's order differs from run to run.
  std::ranges::sort(found, {}, &ListedAsset::path);
  return found;
}

// Stops at the first match, so a listing error is reported only if it comes before one is found. A
// ".glb" file does not count.
std::expected<bool, std::string> folder_has_gltf(const fs::path& folder) {
  std::error_code error;
  fs::directory_iterator entries(folder, error);
  for (; !error && entries != fs::directory_iterator(); entries.increment(error)) {
    std::error_code status_error;
    // A linked file would not be copied.
    if (fs::is_regular_file(entries->symlink_status(status_error)) &&
        lower(entries->path().string()).ends_with(".gltf")) {
      return true;
    }
  }
  if (error) return std::unexpected(platform::os_error_text(error));
  return false;
}

ImportKind file_import_kind(const fs::path& file) {
  return file.filename().string().ends_with(".zip") ? ImportKind::zip : ImportKind::file;
}

// The folder of an import still running carries the same mark, so this must not be called during
// one.
void remove_unfinished_imports(const fs::path& assets) {
  std::error_code error;
  // Collected first and removed afterwards, because the standard leaves open what a directory
  // iterator sees when entries vanish during the walk.
  std::vector<fs::path> unfinished;
  fs::directory_iterator entries(assets, error);
  for (; !error && entries != fs::directory_iterator(); entries.increment(error)) {
    const std::string name = entries->path().filename().string();
    // Matches ".room.importing-a1B2c3", while a hidden folder without the mark is left alone.
    if (name.starts_with('.') && name.find(kImportingMark) != std::string::npos) {
      unfinished.push_back(entries->path());
    }
  }
  for (const fs::path& folder : unfinished)
    (void)archive_utils::remove_folder_tree(folder);
}

std::expected<void, std::string> import_asset(const fs::path& assets, const std::string& name,
                                              const fs::path& source, ImportKind kind) {
  // The name has to be a single path component: with a slash or ".." the rename below would put
  // the asset somewhere other than directly in `assets`.
  if (name.empty() || name == "." || name == ".." || name.find('/') != std::string::npos) {
    return std::unexpected(fmt::format("\"{}\" is no folder name", name));
  }
  std::error_code error;
  // Comes before the size check, which asks for the free space at this path, and before mkdtemp,
  // which needs the folder to exist. If it fails, mkdtemp fails too and reports it.
  fs::create_directories(assets, error);
  if (auto problem = import_size_problem(assets, source, kind)) return std::unexpected(*problem);
  // mkdtemp needs the six X at the very end and overwrites them in place, hence a string that can
  // be changed. The folder is made inside `assets` so that the rename stays on one file system.
  std::string pattern = (assets / fmt::format(".{}{}XXXXXX", name, kImportingMark)).string();
  if (!mkdtemp(pattern.data())) {
    return std::unexpected(fmt::format("Cannot make a folder in {}: {}", assets.string(),
                                       platform::os_error_text(errno)));
  }
  const fs::path staging(pattern);
  auto built = fill(staging, source, kind);
  // Runs only after a complete fill. RENAME_NOREPLACE makes the kernel refuse an existing target
  // in the same step, so there is no gap between a check and the rename; a plain rename would
  // replace an empty folder.
  if (built && renameat2(AT_FDCWD, staging.c_str(), AT_FDCWD, (assets / name).c_str(),
                         RENAME_NOREPLACE) != 0) {
    built = std::unexpected(
        fmt::format("Cannot put the asset {} in place: {}", name, platform::os_error_text(errno)));
  }
  // Covers a failed fill as well as a failed rename. After a success the staging path is gone, as
  // the folder now has its final name.
  if (!built) (void)archive_utils::remove_folder_tree(staging);
  return built;
}

}  // namespace tarn::app
