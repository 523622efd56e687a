#pragma once

// The reset of the engine's stored settings: the JSON files of its storage folder go, the
// calibration stays.

#include <filesystem>
#include <vector>

namespace tarn::app {

// Deletes each regular file directly in `folder` whose name holds "json" but not
// "calibration", and prints what it does to the debug console. The names are matched, not the
// whole paths, so a folder whose own path holds one of the words is treated like any other.
// Returns the deleted files; errors while listing or deleting are logged and skipped.
std::vector<std::filesystem::path> reset_engine_settings(const std::filesystem::path& folder);

}  // namespace tarn::app
