#pragma once

// The options the engine starts with: those of its command line and its server sub-commands.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "json/json.h"

namespace orvale {

struct NetworkConfig {
  std::string host = "127.0.0.1";
  std::uint16_t port = 4242;
  friend bool operator==(const NetworkConfig&, const NetworkConfig&) = default;
};

namespace server_command {
struct OsdControls {
  friend bool operator==(const OsdControls&, const OsdControls&) = default;
};
struct Mouse {
  float sensitivity = 2000.0f;
  bool use_hid_driver = false;
  bool invert = false;
  friend bool operator==(const Mouse&, const Mouse&) = default;
};
struct Udp {
  NetworkConfig network_config;
  friend bool operator==(const Udp&, const Udp&) = default;
};
struct WebSocket {
  NetworkConfig network_config;
  friend bool operator==(const WebSocket&, const WebSocket&) = default;
};
struct Monado {
  NetworkConfig network_config;
  friend bool operator==(const Monado&, const Monado&) = default;
};
}  // namespace server_command

// A sub-command runs the engine headless as a pose server.
struct ServerCommand
    : std::variant<server_command::OsdControls, server_command::Mouse, server_command::Udp,
                   server_command::WebSocket, server_command::Monado> {
  using variant::variant;
};

struct OrvaleArgs {
  bool connect_ui = false;
  std::optional<std::string> json;
  std::uint32_t monitor_index = 0;
  std::optional<bool> use_vulkan;
  std::optional<std::string> gpu_preference = "high";
  std::optional<std::string> dxcompiler;
  std::optional<std::string> ar_device_type;
  bool check_gpu = false;
  std::optional<std::string> imu_filter;
  bool show_debug_grid = false;
  bool passthrough_mode = false;
  bool hand_tracking = false;
  std::optional<std::uint32_t> passthrough_camera_id;
  std::optional<std::string> glasses_config;
  std::optional<std::string> orvale_assets;
  bool basic_mode = false;
  std::optional<ServerCommand> server_command;
  friend bool operator==(const OrvaleArgs&, const OrvaleArgs&) = default;
};

}  // namespace orvale

template <>
struct json::Describe<orvale::NetworkConfig> {
  using T = orvale::NetworkConfig;
  static constexpr std::string_view name = "NetworkConfig";
  static constexpr auto fields =
      std::tuple{json::field("host", &T::host), json::field("port", &T::port)};
};

template <>
struct json::Describe<orvale::server_command::Mouse> {
  using T = orvale::server_command::Mouse;
  static constexpr Shape shape = Shape::Struct;
  static constexpr auto fields = std::tuple{json::field("sensitivity", &T::sensitivity),
                                            json::field("use_hid_driver", &T::use_hid_driver),
                                            json::field("invert", &T::invert)};
};

namespace orvale::detail {
template <class Command>
struct NetworkCommandDescription {
  static constexpr json::Shape shape = json::Shape::Struct;
  static constexpr auto fields =
      std::tuple{json::field("network_config", &Command::network_config)};
};
}  // namespace orvale::detail

template <>
struct json::Describe<orvale::server_command::Udp>
    : orvale::detail::NetworkCommandDescription<orvale::server_command::Udp> {};
template <>
struct json::Describe<orvale::server_command::WebSocket>
    : orvale::detail::NetworkCommandDescription<orvale::server_command::WebSocket> {};
template <>
struct json::Describe<orvale::server_command::Monado>
    : orvale::detail::NetworkCommandDescription<orvale::server_command::Monado> {};

template <>
struct json::Describe<orvale::ServerCommand> {
  static constexpr std::string_view name = "ServerCommand";
  static constexpr std::array<std::string_view, 5> variants = {"OsdControls", "Mouse", "Udp",
                                                               "WebSocket", "Monado"};
};
