/*
 * Defines the sample records and, for each type with members or variants, a Describe
 * specialisation that tells the codec how it looks in JSON. The structs hold data and compare by
 * value; the specialisations list fields by name or position and variants by name. Explicit
 * specialisations must be declared before a use that would instantiate the template, so they stand
 * here with the types. Changing a name, an order or a default here changes the JSON accepted and
 * the error texts the reader tests expect.
 */
#pragma once

// Small records and enumerations shaped like the system's own, for the codec tests and the fuzzer.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <unordered_map>
#include <variant>
#include <vector>

#include "json/json.h"

namespace sample {

enum class Resolution { R480p, R720p, R1080p, Captured };
enum class Fps { F30, F60 };

struct Properties {
  bool enabled = false;
  Resolution capture_resolution = Resolution::R480p;
  Fps capture_fps = Fps::F30;
  friend bool operator==(const Properties&, const Properties&) = default;
};

namespace window_type {
struct Display {
  float rotation = 0;
  float refresh_rate = 0;
  bool is_primary = false;
  friend bool operator==(const Display&, const Display&) = default;
};
struct PickedTarget {
  bool is_window = false;
  friend bool operator==(const PickedTarget&, const PickedTarget&) = default;
};
}  // namespace window_type

// A struct of its own, not an alias, so that Describe can be specialised for this type and not for
// the bare std::variant. The inherited constructors let a Display or PickedTarget be assigned
// directly. Equality comes from the base variant, and a default-constructed value holds the first
// alternative, Display.
struct WindowType : std::variant<window_type::Display, window_type::PickedTarget> {
  using variant::variant;
};

struct Window {
  std::uint32_t id = 0;
  std::string name;
  std::int32_t x = 0;
  double scale_factor = 1.0;
  WindowType window_type;
  Properties properties;
  // May be absent from a JSON object because it is optional; its field entry has no default.
  std::optional<std::uint32_t> node_id;
  friend bool operator==(const Window&, const Window&) = default;
};

struct Placement {
  std::array<float, 3> translation{};
  float curvature = 0;
  // A Placement made in C++ starts at 0, while one read from JSON without this member gets 0.015
  // from the field entry below.
  float corner_radius = 0;
  friend bool operator==(const Placement&, const Placement&) = default;
};

namespace message {
// Has no members and no Describe specialisation; in JSON its name says it all, as "Ping" or
// {"Ping":null}.
struct Ping {
  friend bool operator==(const Ping&, const Ping&) = default;
};
struct Remote {
  std::string address;
  friend bool operator==(const Remote&, const Remote&) = default;
};
struct AddDisplay {
  float width = 0;
  float height = 0;
  friend bool operator==(const AddDisplay&, const AddDisplay&) = default;
};
struct Activate {
  Window window;
  friend bool operator==(const Activate&, const Activate&) = default;
};
}  // namespace message

struct Message
    : std::variant<message::Ping, message::Remote, message::AddDisplay, message::Activate> {
  using variant::variant;
};

struct Document {
  std::vector<Window> windows;
  std::unordered_map<std::string, std::vector<Placement>> setups;
  // Enumeration keys appear in JSON as variant names, for example {"F30":1}. Comparing unordered
  // maps ignores the order of entries, so a round trip may reorder them.
  std::unordered_map<Fps, std::int64_t> counts;
  std::pair<std::int32_t, std::int32_t> grid{};
  std::vector<Message> messages;
  std::optional<std::string> note;
  friend bool operator==(const Document&, const Document&) = default;
};

}  // namespace sample

template <>
struct json::Describe<sample::Resolution> {
  static constexpr std::string_view name = "Resolution";
  // Names follow the order of the enumerators. Nothing else ties a name to its value, so an
  // enumerator inserted in the enum needs its name at the same position here.
  static constexpr std::array<std::string_view, 4> variants = {"R480p", "R720p", "R1080p",
                                                               "Captured"};
};
template <>
struct json::Describe<sample::Fps> {
  static constexpr std::string_view name = "Fps";
  static constexpr std::array<std::string_view, 2> variants = {"F30", "F60"};
};
template <>
struct json::Describe<sample::Properties> {
  using T = sample::Properties;
  static constexpr std::string_view name = "Properties";
  // This order is the order of members on writing and of elements in the array form:
  // [true,"R480p","F30"] sets enabled, then the resolution, then the frame rate.
  static constexpr auto fields =
      std::tuple{json::field("enabled", &T::enabled),
                 json::field("capture_resolution", &T::capture_resolution),
                 json::field("capture_fps", &T::capture_fps)};
};
template <>
struct json::Describe<sample::window_type::Display> {
  using T = sample::window_type::Display;
  // No name is given here: as a variant's payload, the type is reported as WindowType::Display,
  // from the names in WindowType's description.
  static constexpr auto fields = std::tuple{json::field("rotation", &T::rotation),
                                            json::field("refresh_rate", &T::refresh_rate),
                                            json::field("is_primary", &T::is_primary)};
};
template <>
struct json::Describe<sample::window_type::PickedTarget> {
  static constexpr auto fields =
      std::tuple{json::field("is_window", &sample::window_type::PickedTarget::is_window)};
};
template <>
struct json::Describe<sample::WindowType> {
  static constexpr std::string_view name = "WindowType";
  // Listed in the order of the alternatives in the std::variant base; the two must change
  // together.
  static constexpr std::array<std::string_view, 2> variants = {"Display", "PickedTarget"};
};
template <>
struct json::Describe<sample::Window> {
  using T = sample::Window;
  static constexpr std::string_view name = "Window";
  // The count shows up in errors ("struct Window with 7 elements"), and node_id being last is why
  // array forms end in null when it is empty.
  static constexpr auto fields = std::tuple{json::field("id", &T::id),
                                            json::field("name", &T::name),
                                            json::field("x", &T::x),
                                            json::field("scale_factor", &T::scale_factor),
                                            json::field("window_type", &T::window_type),
                                            json::field("properties", &T::properties),
                                            json::field("node_id", &T::node_id)};
};
template <>
struct json::Describe<sample::Placement> {
  using T = sample::Placement;
  static constexpr std::string_view name = "Placement";
  // The third argument for corner_radius is the value used when the member is absent, which also
  // makes [[0,0,0],1] a complete array form.
  static constexpr auto fields = std::tuple{
      json::field("translation", &T::translation), json::field("curvature", &T::curvature),
      json::field("corner_radius", &T::corner_radius, 0.015f)};
};
template <>
struct json::Describe<sample::message::Remote> {
  // A newtype payload is the member itself with no wrapping: {"Remote":"x"} sets address to x.
  static constexpr Shape shape = Shape::Newtype;
  static constexpr auto fields = std::tuple{json::element(&sample::message::Remote::address)};
};
template <>
struct json::Describe<sample::message::AddDisplay> {
  using T = sample::message::AddDisplay;
  // A tuple payload is an array matched by position, so elements have no names:
  // {"AddDisplay":[1.0,2]} gives width 1 and height 2. Swapping the two entries would swap the
  // values without an error.
  static constexpr Shape shape = Shape::Tuple;
  static constexpr auto fields = std::tuple{json::element(&T::width), json::element(&T::height)};
};
template <>
struct json::Describe<sample::message::Activate> {
  // The single element is a record, so the Window's own JSON follows the variant name directly,
  // with no "window" key in between.
  static constexpr Shape shape = Shape::Newtype;
  static constexpr auto fields = std::tuple{json::element(&sample::message::Activate::window)};
};
template <>
struct json::Describe<sample::Message> {
  static constexpr std::string_view name = "Message";
  static constexpr std::array<std::string_view, 4> variants = {"Ping", "Remote", "AddDisplay",
                                                               "Activate"};
};
template <>
struct json::Describe<sample::Document> {
  using T = sample::Document;
  static constexpr std::string_view name = "Document";
  static constexpr auto fields =
      std::tuple{json::field("windows", &T::windows),   json::field("setups", &T::setups),
                 json::field("counts", &T::counts),     json::field("grid", &T::grid),
                 json::field("messages", &T::messages), json::field("note", &T::note)};
};
