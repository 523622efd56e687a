#pragma once

// The driver's "default_config.json" on disk: every call re-reads it; saves merge into what the
// file holds and replace it atomically (a failed write leaves the old file whole).

#include <expected>
#include <filesystem>
#include <optional>
#include <string>

#include "vrto3d/log_sink.h"
#include "vrto3d/vrto3d_config.h"

namespace vrto3d {

inline constexpr const char* kConfigFileName = "default_config.json";

class Vrto3dConfigFile {
 public:
  Vrto3dConfigFile(std::filesystem::path folder, LogSink log);

  const std::filesystem::path& folder() const { return folder_; }
  std::filesystem::path file() const { return folder_ / kConfigFileName; }

  // The file's object; none when it is missing or not a JSON object (a damaged file is logged).
  std::optional<OrderedJson> read_json_from_file() const;
  // The map's JSON, four blanks a level.
  std::expected<void, std::string> write_json_to_file(const OrderedJson& map) const;

  std::expected<VrTo3dConfig, std::string> load_complete_config_from_json() const;
  // The file's members, each present value of `config` over them, then `reorder_fill_json`.
  std::expected<void, std::string> save_params_to_json(const VrTo3dConfig& config) const;
  std::expected<void, std::string> reset_to_defaults() const;

  std::expected<bool, std::string> is_auto_launch_enabled() const;
  // Writes only when the launch script changes (disabling always writes).
  std::expected<void, std::string> set_auto_launch_enabled(bool enabled) const;
  // The port, `use_open_track` on and the display index; writes (and logs) only on a change.
  std::expected<void, std::string> set_default_tarnxr_settings(int display_index,
                                                               int open_track_port) const;

 private:
  std::filesystem::path folder_;
  LogSink log_;
};

// The text a file holds for `map`.
std::string config_file_text(const OrderedJson& map);
// A file's text as its JSON object: "not JSON", "nested deeper than 64" or "not a JSON object".
std::expected<OrderedJson, std::string> parse_config_object(std::string_view text);

}  // namespace vrto3d
