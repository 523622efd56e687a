/*
 * Keeps one JSON calibration file per key, made from the glasses id, and finds the data a pair of
 * glasses starts with. open_calibration loads the file for the current id and, if that holds no
 * calibration, copies what it finds under the older name. The value travels beside the store, so a
 * calibration still works in memory when the store is missing.
 */
#include "ar_bridge/calibration_store.h"

#include <system_error>

#include "ar_bridge/log_targets.h"
#include "persistent_resources/file_key.h"

namespace ar_bridge {
namespace {

constexpr std::string_view kPrefix = "calibration_data_";

persistent_resources::Persisted<CalibrationStore> build_store(const std::filesystem::path& path,
                                                              std::string_view name) {
  return CalibrationStore::builder()
      .name(name)
      .format(persistent_resources::StorageFormat::JsonPretty)
      .path(path)
      .default_value(CalibrationData{})
      .revertible(true)
      .build_persistent();
}

}  // namespace

// Compares exactly with the defaults, so a bias of any size counts. glm::quat takes w first, which
// makes (1, 0, 0, 0) no rotation.
bool is_calibrated(const CalibrationData& value) {
  return value.gyro_bias != glm::vec3(0.0f) || value.accel_bias != glm::vec3(0.0f) ||
         value.quat_bias != glm::quat(1, 0, 0, 0);
}

std::optional<CalibrationStore> load_calibration_store(const std::filesystem::path& storage_dir,
                                                       std::string_view name) {
  const std::filesystem::path path = storage_dir / (std::string(name) + ".json");
  auto first = build_store(path, name);
  if (first) return std::move(*first);
  // A filesystem error says nothing about the content, so the file is left alone; any other error
  // leads to one retry on a fresh file.
  if (first.error().is_filesystem()) {
    fusion_data_log().error(
        "failed to load persistent data from {}: {}; keeping it, the calibration lives for this "
        "run only",
        path.string(), first.error().text());
    return std::nullopt;
  }
  fusion_data_log().error(
      "failed to load persistent data from {}: {}; clearing it and starting from defaults",
      path.string(), first.error().text());
  std::error_code ignored;
  // This overload does not throw; a failed removal is left for the second build to run into.
  std::filesystem::remove(path, ignored);
  auto second = build_store(path, name);
  if (second) return std::move(*second);
  fusion_data_log().error("failed to initialize persistent data from {} after clearing: {}",
                          path.string(), second.error().text());
  return std::nullopt;
}

OpenedCalibration open_calibration(const std::filesystem::path& storage_dir,
                                   std::string_view glasses_id,
                                   const std::optional<std::string>& older_name) {
  const std::string new_key = persistent_resources::calibration_key(glasses_id);
  OpenedCalibration opened{load_calibration_store(storage_dir, std::string(kPrefix) + new_key),
                           CalibrationData{}};
  if (opened.store) opened.value = opened.store->get();
  if (is_calibrated(opened.value) || !older_name) return opened;

  const std::string old_key = persistent_resources::calibration_key(*older_name);
  // Equal keys mean the same file, which was just loaded.
  if (old_key == new_key) return opened;
  const auto old_store = load_calibration_store(storage_dir, std::string(kPrefix) + old_key);
  if (!old_store || !is_calibrated(old_store->get())) return opened;

  // Set before saving, so the older calibration is used in this run even if there is no store or
  // the save fails.
  opened.value = old_store->get();
  if (!opened.store) return opened;
  if (auto saved = opened.store->set(opened.value); !saved) {
    fusion_data_log().error("Failed to migrate calibration {} -> {}: {}", old_key, new_key,
                            saved.error().debug_text());
  } else {
    fusion_data_log().info("Migrated calibration from {}{} to {}{}", kPrefix, old_key, kPrefix,
                           new_key);
  }
  return opened;
}

}  // namespace ar_bridge
