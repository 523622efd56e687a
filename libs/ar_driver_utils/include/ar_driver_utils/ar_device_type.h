#pragma once

// The kind of head-mounted device the engine drives in one run, and how a kind is named on the
// command line.

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "json/json.h"

namespace ar_driver_utils {

namespace device_kind {
struct Virtual {
  friend bool operator==(const Virtual&, const Virtual&) = default;
};
struct Xreal {
  friend bool operator==(const Xreal&, const Xreal&) = default;
};
struct XrealOne {
  friend bool operator==(const XrealOne&, const XrealOne&) = default;
};
struct Rokid {
  friend bool operator==(const Rokid&, const Rokid&) = default;
};
struct Nreal {
  friend bool operator==(const Nreal&, const Nreal&) = default;
};
struct RayNeo {
  friend bool operator==(const RayNeo&, const RayNeo&) = default;
};
struct Viture {
  friend bool operator==(const Viture&, const Viture&) = default;
};
struct VitureBle {
  friend bool operator==(const VitureBle&, const VitureBle&) = default;
};
struct OpenXR {
  friend bool operator==(const OpenXR&, const OpenXR&) = default;
};
// A remote OpenTrack pose source; `address` is the local host and port its datagrams arrive on.
struct Remote {
  std::string address;
  friend bool operator==(const Remote&, const Remote&) = default;
};
}  // namespace device_kind

struct ArDeviceType
    : std::variant<device_kind::Virtual, device_kind::Xreal, device_kind::XrealOne,
                   device_kind::Rokid, device_kind::Nreal, device_kind::RayNeo, device_kind::Viture,
                   device_kind::VitureBle, device_kind::OpenXR, device_kind::Remote> {
  using variant::variant;
};

// The address a remote source listens on when the kind is given as the plain word.
inline constexpr std::string_view kDefaultRemoteAddress = "0.0.0.0:4242";

// The JSON form first ("Xreal", {"Remote":"host:port"}); failing that, the text lower-cased and
// matched against the command-line words ("xreal", "xreal_one", "viture_ble", "remote", ...).
std::optional<ArDeviceType> parse_ar_device_type(std::string_view text);

// The kinds the glasses discovery tries, in order, when it has to find the glasses itself.
std::vector<ArDeviceType> auto_detect_kinds();

}  // namespace ar_driver_utils

template <>
struct json::Describe<ar_driver_utils::device_kind::Remote> {
  static constexpr Shape shape = Shape::Newtype;
  static constexpr auto fields =
      std::tuple{json::element(&ar_driver_utils::device_kind::Remote::address)};
};

template <>
struct json::Describe<ar_driver_utils::ArDeviceType> {
  static constexpr std::string_view name = "ArDeviceType";
  static constexpr std::array<std::string_view, 10> variants = {
      "Virtual", "Xreal",  "XrealOne",  "Rokid",  "Nreal",
      "RayNeo",  "Viture", "VitureBle", "OpenXR", "Remote"};
};
