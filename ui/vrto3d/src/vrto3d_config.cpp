/*
 * Converts the driver configuration between JSON and VrTo3dConfig. One table, kFields, ties each
 * JSON key to a struct member, and both to_json and config_from_json loop over it, choosing the
 * conversion by the member's type. A second table, defaults, supplies missing values when reading
 * and fixes the key order when reorder_fill_json merges a document. A new setting therefore needs
 * an entry in both tables under the same key. Type errors travel back as text that names the
 * offending key.
 */
#include "vrto3d/vrto3d_config.h"

#include <fmt/format.h>

#include <array>
#include <limits>
#include <variant>

namespace vrto3d {

namespace {

using Integer = std::optional<int> VrTo3dConfig::*;
using Real = std::optional<double> VrTo3dConfig::*;
using Boolean = std::optional<bool> VrTo3dConfig::*;
using Text = std::optional<std::string> VrTo3dConfig::*;
using Always = int VrTo3dConfig::*;
// Marks the one key that holds a list and so needs its own conversion instead of a single typed
// value.
struct UserSettings {};

// Maps a member pointer type to the type its JSON value is read as, dropping the optional. The
// general template has no body, so a new kind of member fails to compile until it gets a
// specialization.
template <class M>
struct MemberValue;
template <class T>
struct MemberValue<std::optional<T> VrTo3dConfig::*> {
  using type = T;
};
template <>
struct MemberValue<int VrTo3dConfig::*> {
  using type = int;
};

struct Field {
  const char* key;
  std::variant<Integer, Real, Boolean, Text, Always, UserSettings> member;
};

using C = VrTo3dConfig;
// The order here is the order in which to_json writes keys and config_from_json checks them. Each
// key must also exist in defaults(), because reading looks it up there with at(), which throws on
// an unknown key. The array size has to be raised with each added row.
const std::array<Field, 33> kFields = {{
    {"render_width", &C::render_width},
    {"render_height", &C::render_height},
    {"hmd_height", &C::hmd_height},
    {"hmd_x", &C::hmd_x},
    {"hmd_y", &C::hmd_y},
    {"hmd_yaw", &C::hmd_yaw},
    {"aspect_ratio", &C::aspect_ratio},
    {"fov", &C::fov},
    {"depth", &C::depth},
    {"convergence", &C::convergence},
    {"async_enable", &C::async_enable},
    {"disable_hotkeys", &C::disable_hotkeys},
    {"tab_enable", &C::tab_enable},
    {"framepack_offset", &C::framepack_offset},
    {"reverse_enable", &C::reverse_enable},
    {"vd_fsbs_hack", &C::vd_fsbs_hack},
    {"dash_enable", &C::dash_enable},
    {"auto_focus", &C::auto_focus},
    {"display_latency", &C::display_latency},
    {"display_frequency", &C::display_frequency},
    {"display_index", &C::display_index},
    {"pitch_enable", &C::pitch_enable},
    {"yaw_enable", &C::yaw_enable},
    {"use_open_track", &C::use_open_track},
    {"open_track_port", &C::open_track_port},
    {"launch_script", &C::launch_script},
    {"pose_reset_key", &C::pose_reset_key},
    {"ctrl_toggle_key", &C::ctrl_toggle_key},
    {"ctrl_toggle_type", &C::ctrl_toggle_type},
    {"pitch_radius", &C::pitch_radius},
    {"ctrl_deadzone", &C::ctrl_deadzone},
    {"ctrl_sensitivity", &C::ctrl_sensitivity},
    {"user_settings", UserSettings{}},
}};

// Key order differs from to_json for a user setting: a default entry starts with user_load_key, a
// saved one with user_convergence.
OrderedJson user_setting(const char* load, const char* store, const char* type, double depth,
                         double convergence) {
  OrderedJson entry = OrderedJson::object();
  entry["user_load_key"] = load;
  entry["user_store_key"] = store;
  entry["user_key_type"] = type;
  entry["user_depth"] = depth;
  entry["user_convergence"] = convergence;
  return entry;
}

const OrderedJson& defaults() {
  // Built once on first use and then shared by reference, so callers must not expect to change it;
  // default_config hands out a copy.
  static const OrderedJson table = [] {
    OrderedJson d = OrderedJson::object();
    d["render_width"] = 1920;
    d["render_height"] = 1080;
    d["hmd_height"] = 1.0;
    // Real settings are written with a decimal point on purpose of type: 0.0 is stored as a real
    // and printed as 0.0, while a plain 0 would become an integer in the file.
    d["hmd_x"] = 0.0;
    d["hmd_y"] = 0.0;
    d["hmd_yaw"] = 0.0;
    d["aspect_ratio"] = 1.77778;
    d["fov"] = 90.0;
    d["depth"] = 0.4;
    d["convergence"] = 4.0;
    d["async_enable"] = false;
    d["disable_hotkeys"] = false;
    d["tab_enable"] = false;
    d["framepack_offset"] = 0;
    d["reverse_enable"] = false;
    d["vd_fsbs_hack"] = false;
    d["dash_enable"] = false;
    d["auto_focus"] = true;
    d["display_latency"] = 0.011;
    d["display_frequency"] = 60.0;
    d["display_index"] = 0;
    d["pitch_enable"] = false;
    d["yaw_enable"] = false;
    d["use_open_track"] = true;
    d["open_track_port"] = 4242;
    d["launch_script"] = "";
    d["pose_reset_key"] = "VK_NUMPAD7";
    d["ctrl_toggle_key"] = "XINPUT_GAMEPAD_RIGHT_THUMB";
    d["ctrl_toggle_type"] = "toggle";
    d["pitch_radius"] = 0.0;
    d["ctrl_deadzone"] = 0.05;
    d["ctrl_sensitivity"] = 1.0;
    d["user_settings"] = OrderedJson::array({
        user_setting("VK_NUMPAD1", "VK_NUMPAD4", "switch", 0.4, 4.0),
        user_setting("XINPUT_GAMEPAD_GUIDE", "VK_NUMPAD5", "toggle", 0.1, 4.0),
        user_setting("VK_NUMPAD3", "VK_NUMPAD6", "hold", 0.25, 4.0),
    });
    return d;
  }();
  return table;
}

std::unexpected<std::string> type_error(const std::string& where, const char* wanted,
                                        const OrderedJson& found) {
  return std::unexpected(
      fmt::format("type error: {} must be {}, not {}", where, wanted, found.type_name()));
}

template <class T>
std::expected<T, std::string> typed(const OrderedJson& value, const std::string& where);

template <>
std::expected<int, std::string> typed<int>(const OrderedJson& value, const std::string& where) {
  // Unsigned comes first because is_number_integer is also true for unsigned values, and reading a
  // huge one as int64 could wrap to a negative number. The parser stores non-negative integers as
  // unsigned, so 1920 takes this branch and -5 the next. 99999999999 exceeds 2147483647 and is
  // refused as out of range; 1920.0 is a real and ends in the type error.
  if (value.is_number_unsigned()) {
    const auto number = value.get<std::uint64_t>();
    if (number <= static_cast<std::uint64_t>(std::numeric_limits<int>::max()))
      return static_cast<int>(number);
    return std::unexpected(fmt::format("type error: {} is out of range: {}", where, number));
  }
  if (value.is_number_integer()) {
    const auto number = value.get<std::int64_t>();
    if (number >= std::numeric_limits<int>::min() && number <= std::numeric_limits<int>::max())
      return static_cast<int>(number);
    return std::unexpected(fmt::format("type error: {} is out of range: {}", where, number));
  }
  return type_error(where, "an integer", value);
}

template <>
std::expected<double, std::string> typed<double>(const OrderedJson& value,
                                                 const std::string& where) {
  // Integers are accepted as well, so 90 reads as 90.0.
  if (value.is_number()) return value.get<double>();
  return type_error(where, "a real number", value);
}

template <>
std::expected<bool, std::string> typed<bool>(const OrderedJson& value, const std::string& where) {
  // No conversion from numbers: 1 is a type error, not true.
  if (value.is_boolean()) return value.get<bool>();
  return type_error(where, "a boolean", value);
}

template <>
std::expected<std::string, std::string> typed<std::string>(const OrderedJson& value,
                                                           const std::string& where) {
  if (value.is_string()) return value.get<std::string>();
  return type_error(where, "text", value);
}

// A member of a user setting: absent or null is none.
template <class T>
std::expected<std::optional<T>, std::string> entry_member(const OrderedJson& entry, const char* key,
                                                          std::size_t index) {
  // Null is allowed here, unlike for the plain settings, which go to typed directly and fail on
  // null.
  const auto found = entry.find(key);
  if (found == entry.end() || found->is_null()) return std::optional<T>();
  auto value = typed<T>(*found, fmt::format("user_settings[{}].{}", index, key));
  if (!value) return std::unexpected(value.error());
  return std::optional<T>(std::move(*value));
}

// Accepts an empty array and entries without any known member, which become settings with every
// value none. A single bad entry fails the whole list. Unknown members of an entry are ignored and
// so do not survive a round trip through the struct.
std::expected<std::vector<VrTo3dUserSetting>, std::string> user_settings_from(
    const OrderedJson& value) {
  if (!value.is_array()) return type_error("user_settings", "an array", value);
  std::vector<VrTo3dUserSetting> settings;
  for (std::size_t i = 0; i < value.size(); ++i) {
    const OrderedJson& entry = value[i];
    if (!entry.is_object())
      return type_error(fmt::format("user_settings[{}]", i), "an object", entry);
    VrTo3dUserSetting setting;
    auto load = entry_member<std::string>(entry, "user_load_key", i);
    auto store = entry_member<std::string>(entry, "user_store_key", i);
    auto type = entry_member<std::string>(entry, "user_key_type", i);
    auto depth = entry_member<double>(entry, "user_depth", i);
    auto convergence = entry_member<double>(entry, "user_convergence", i);
    // All five members have been read by now; this reports the first failure in the listed order.
    // The values below may be dereferenced only because this loop has returned on any error.
    for (const std::string* error :
         {load ? nullptr : &load.error(), store ? nullptr : &store.error(),
          type ? nullptr : &type.error(), depth ? nullptr : &depth.error(),
          convergence ? nullptr : &convergence.error()})
      if (error) return std::unexpected(*error);
    setting.user_load_key = *load;
    setting.user_store_key = *store;
    setting.user_key_type = *type;
    setting.user_depth = *depth;
    setting.user_convergence = *convergence;
    settings.push_back(std::move(setting));
  }
  return settings;
}

template <class T>
OrderedJson optional_json(const std::optional<T>& value) {
  return value ? OrderedJson(*value) : OrderedJson(nullptr);
}

}  // namespace

OrderedJson default_config() {
  return defaults();
}

// Works in two passes: first the default keys in their fixed order, taking the value from map
// where the key exists, then the keys that only map has, in their own order. A null in map counts
// as present and is kept. Anything but an object gives the plain defaults.
OrderedJson reorder_fill_json(const OrderedJson& map) {
  OrderedJson out = OrderedJson::object();
  for (const auto& [key, value] : defaults().items()) {
    const auto found = map.is_object() ? map.find(key) : map.end();
    out[key] = map.is_object() && found != map.end() ? *found : value;
  }
  if (map.is_object()) {
    for (const auto& [key, value] : map.items())
      if (!defaults().contains(key)) out[key] = value;
  }
  return out;
}

// Members without a value are written as null, not left out, and entry_member reads that null back
// as none.
OrderedJson to_json(const VrTo3dUserSetting& setting) {
  OrderedJson out = OrderedJson::object();
  out["user_convergence"] = optional_json(setting.user_convergence);
  out["user_depth"] = optional_json(setting.user_depth);
  out["user_key_type"] = optional_json(setting.user_key_type);
  out["user_load_key"] = optional_json(setting.user_load_key);
  out["user_store_key"] = optional_json(setting.user_store_key);
  return out;
}

OrderedJson to_json(const VrTo3dConfig& config) {
  OrderedJson out = OrderedJson::object();
  for (const Field& field : kFields) {
    // Indexing creates the key and so sets its place in the output. The reference is good only
    // until the next key is inserted, since the ordered object may move its elements; it is taken
    // anew in each round.
    OrderedJson& slot = out[field.key];
    std::visit(
        [&](const auto& member) {
          using M = std::decay_t<decltype(member)>;
          if constexpr (std::is_same_v<M, UserSettings>) {
            slot = OrderedJson::array();
            for (const VrTo3dUserSetting& setting : config.user_settings)
              slot.push_back(to_json(setting));
          } else if constexpr (std::is_same_v<M, Always>) {
            slot = config.*member;
          } else {
            slot = optional_json(config.*member);
          }
        },
        field.member);
  }
  // The one setting that never appears as null: without a script the empty text is written in its
  // place.
  if (!config.launch_script) out["launch_script"] = "";
  return out;
}

// content may be null, and a document that is not an object is treated the same way. A key missing
// from the content takes its default, so each scalar member ends up with a value. A key that is
// present must have the right type: null or a wrong type fails the whole load and does not fall
// back to the default. Unknown keys are ignored.
std::expected<VrTo3dConfig, std::string> config_from_json(const OrderedJson* content) {
  const bool has_content = content && content->is_object();
  VrTo3dConfig config;
  for (const Field& field : kFields) {
    const bool from_file = has_content && content->contains(field.key);
    const OrderedJson& value = from_file ? content->at(field.key) : defaults().at(field.key);
    // The lambda cannot return from the outer function, so it leaves its failure here. Empty means
    // success, which requires every conversion error to have a text.
    std::string error;
    std::visit(
        [&](const auto& member) {
          using M = std::decay_t<decltype(member)>;
          if constexpr (std::is_same_v<M, UserSettings>) {
            if (!from_file) return;  // no file, no member: none (the defaults are not used)
            auto settings = user_settings_from(value);
            if (settings)
              config.user_settings = std::move(*settings);
            else
              error = settings.error();
          } else {
            using T = typename MemberValue<M>::type;
            auto typed_value = typed<T>(value, field.key);
            if (typed_value)
              config.*member = std::move(*typed_value);
            else
              error = typed_value.error();
          }
        },
        field.member);
    if (!error.empty()) return std::unexpected(error);
  }
  return config;
}

// The whole text must equal one of the two commands. A script that adds a space or another command
// around them does not count.
bool is_auto_launch_command(const std::optional<std::string>& launch_script) {
  return launch_script &&
         (*launch_script == kAutoLaunchCommand || *launch_script == kWindowsAutoLaunchCommand);
}

}  // namespace vrto3d
