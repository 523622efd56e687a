#pragma once

// The immersive assets folder on the disk: its listing, and the imports, each built in a hidden
// folder beside the assets and renamed into place only when whole.

#include <cstdint>
#include <expected>
#include <filesystem>
#include <string>
#include <vector>

namespace tarn::app {

struct ListedAsset {
  // The folder that directly holds the file.
  std::string name;
  std::string path;
};

// Every ".gltf", ".glb", ".exr" or ".hdr" file below `folder` (any letter case), by path; hidden
// folders (unfinished imports among them) and ".part" files are skipped. The folder is made when
// missing.
std::vector<ListedAsset> list_immersive_assets(const std::filesystem::path& folder);

// The folder's own entries (not its sub-folders') hold a ".gltf" file; an error when it cannot
// be listed.
std::expected<bool, std::string> folder_has_gltf(const std::filesystem::path& folder);

enum class ImportKind {
  // The file under its own name.
  file,
  // The ZIP archive unpacked by its inner paths; absolute and escaping entries and links skipped.
  zip,
  // The folder's files and folders, links skipped.
  folder,
};

// A picked file's kind: a name ending ".zip" (in these lower-case letters) is unpacked.
ImportKind file_import_kind(const std::filesystem::path& file);

// The most a file or folder import copies.
inline constexpr std::uintmax_t kLargestImport = std::uintmax_t{4} << 30;

// Builds "<assets>/<name>" from `source` in a fresh "<assets>/.<name>.importing-XXXXXX" and
// renames it into place once whole (never over an existing folder); on failure the hidden folder
// is removed and the error is returned. A file or folder of more than kLargestImport bytes, or
// more than the assets' file system has free, is refused before anything is copied.
std::expected<void, std::string> import_asset(const std::filesystem::path& assets,
                                              const std::string& name,
                                              const std::filesystem::path& source, ImportKind kind);

// Removes the hidden folders of imports that were killed half way.
void remove_unfinished_imports(const std::filesystem::path& assets);

}  // namespace tarn::app
