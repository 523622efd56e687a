/*
 * Reads, merges and replaces the driver's configuration file, keeping none of its content between
 * calls. Reading limits the size first and then checks the text's form; writing puts the whole
 * file in place at once. The setters load the typed configuration, compare it with what is wanted
 * and save through save_params_to_json. That reads the file again, so members the typed form does
 * not know are kept.
 */
#include "vrto3d/config_file.h"

#include <fmt/format.h>

#include <cerrno>
#include <system_error>

#include "platform/atomic_file.h"
#include "platform/small_file.h"

namespace vrto3d {

namespace {

// 4,194,304 bytes. The log text "larger than 4 MiB" below states the same limit and has to change
// with it.
constexpr std::size_t kLargestFile = 4 << 20;
// Deeper values would make writing them back recurse that deep.
constexpr int kDeepestValue = 64;

}  // namespace

Vrto3dConfigFile::Vrto3dConfigFile(std::filesystem::path folder, LogSink log)
    : folder_(std::move(folder)), log_(std::move(log)) {}

std::string config_file_text(const OrderedJson& map) {
  // Invalid UTF-8 in a string is written as the replacement character; with the default handler
  // dump would throw.
  return map.dump(4, ' ', false, OrderedJson::error_handler_t::replace);
}

std::expected<OrderedJson, std::string> parse_config_object(std::string_view text) {
  int deepest = 0;
  // Returning true keeps every value; the callback is there only to record the greatest depth.
  const OrderedJson::parser_callback_t measure = [&deepest](int depth, OrderedJson::parse_event_t,
                                                            OrderedJson&) {
    deepest = std::max(deepest, depth);
    return true;
  };
  OrderedJson content = OrderedJson::parse(text, measure, false);
  // Parsing without exceptions gives a discarded value for malformed text. Testing this first
  // keeps "not JSON" apart from valid JSON of another kind, such as "[1]", which the last check
  // refuses.
  if (content.is_discarded()) return std::unexpected(std::string("not JSON"));
  if (deepest > kDeepestValue)
    return std::unexpected(fmt::format("nested deeper than {}", kDeepestValue));
  if (!content.is_object()) return std::unexpected(std::string("not a JSON object"));
  return content;
}

std::optional<OrderedJson> Vrto3dConfigFile::read_json_from_file() const {
  const std::filesystem::path path = file();
  auto text = platform::read_small_file(path, kLargestFile);
  if (!text) {
    const auto& error = text.error();
    // A missing file is an ordinary state and gives none without a log line. Other faults give
    // none too, but are logged.
    if (error.kind == platform::SmallFileError::Kind::Os && error.os_error == ENOENT)
      return std::nullopt;
    log_.error(fmt::format("Could not read {}: {}", path.string(),
                           error.kind == platform::SmallFileError::Kind::TooLarge
                               ? std::string("larger than 4 MiB")
                           : error.kind == platform::SmallFileError::Kind::NotARegularFile
                               ? std::string("not a regular file")
                               : std::generic_category().message(error.os_error)));
    return std::nullopt;
  }
  auto content = parse_config_object(*text);
  if (!content) {
    log_.error(fmt::format("Could not read {}: {}", path.string(), content.error()));
    return std::nullopt;
  }
  return std::move(*content);
}

std::expected<void, std::string> Vrto3dConfigFile::write_json_to_file(
    const OrderedJson& map) const {
  auto written = platform::write_file_atomically(file(), config_file_text(map));
  if (!written)
    return std::unexpected(
        fmt::format("Could not write {}: {}", file().string(), written.error().message()));
  return {};
}

// A missing or damaged file loads as the defaults instead of failing. An error comes from a
// readable object with a value of the wrong type.
std::expected<VrTo3dConfig, std::string> Vrto3dConfigFile::load_complete_config_from_json() const {
  const std::optional<OrderedJson> content = read_json_from_file();
  return config_from_json(content ? &*content : nullptr);
}

std::expected<void, std::string> Vrto3dConfigFile::save_params_to_json(
    const VrTo3dConfig& config) const {
  // Without a readable file the merge starts from an empty object, and reorder_fill_json supplies
  // the defaults.
  OrderedJson map = read_json_from_file().value_or(OrderedJson::object());
  // items() refers to this object, so it has to outlive the loop.
  const OrderedJson given = to_json(config);
  // Null means "not given" and leaves the file's value: a stored depth survives a configuration
  // without one. An absent `launch_script` is "" in the JSON, not null, so it does overwrite the
  // stored command. Switching auto launch off relies on this.
  for (const auto& [key, value] : given.items())
    if (!value.is_null()) map[key] = value;
  return write_json_to_file(reorder_fill_json(map));
}

std::expected<void, std::string> Vrto3dConfigFile::reset_to_defaults() const {
  return write_json_to_file(default_config());
}

std::expected<bool, std::string> Vrto3dConfigFile::is_auto_launch_enabled() const {
  auto config = load_complete_config_from_json();
  if (!config) return std::unexpected(config.error());
  return is_auto_launch_command(config->launch_script);
}

std::expected<void, std::string> Vrto3dConfigFile::set_auto_launch_enabled(bool enabled) const {
  auto config = load_complete_config_from_json();
  if (!config) return std::unexpected(config.error());
  const std::optional<std::string> wanted =
      enabled ? std::optional<std::string>(kAutoLaunchCommand) : std::nullopt;
  // The exact text is compared, so a stored Windows command, though read as on, is replaced by
  // this platform's when enabling. Enabling also replaces any other script.
  if (wanted == config->launch_script) return {};
  config->launch_script = wanted;
  return save_params_to_json(*config);
}

std::expected<void, std::string> Vrto3dConfigFile::set_default_tarnxr_settings(
    int display_index, int open_track_port) const {
  auto config = load_complete_config_from_json();
  if (!config) return std::unexpected(config.error());
  bool changed = false;
  if (config->open_track_port != open_track_port) {
    config->open_track_port = open_track_port;
    changed = true;
  }
  // Comparing the optional itself makes an absent value count as a change, here and for the
  // display index. If the file already holds port 4242, tracking on and index 1, a call with (1,
  // 4242) writes nothing, while (2, 4242) writes once.
  if (config->use_open_track != true) {
    config->use_open_track = true;
    changed = true;
  }
  if (config->display_index != display_index) {
    config->display_index = display_index;
    changed = true;
  }
  if (!changed) return {};
  log_.debug("Saving TarnXR settings");
  return save_params_to_json(*config);
}

}  // namespace vrto3d
