#pragma once

// The stored arguments of the engine's server modes: the network address of the OpenTrack,
// websocket and SteamVR modes, and the mouse mode's sensitivity and direction.

#include <cstdint>
#include <string>
#include <vector>

#include "json/json.h"

namespace tarn::app {

struct NetworkProtocolConfig {
  std::string host = "127.0.0.1";
  std::int32_t port = 4242;

  static NetworkProtocolConfig default_config(std::int32_t port = 4242) {
    return {"127.0.0.1", port};
  }
  // "--host", host, "--port", port.
  std::vector<std::string> get_args() const;
  bool operator==(const NetworkProtocolConfig&) const = default;
};

struct MouseEventHandlerConfig {
  double sensitivity = 2000.0;
  bool invert = false;

  static MouseEventHandlerConfig default_config() { return {}; }
  // "--sensitivity", the shortest decimal text ("2000.0"), "--invert", "true" or "false".
  std::vector<std::string> get_args() const;
  bool operator==(const MouseEventHandlerConfig&) const = default;
};

}  // namespace tarn::app

template <>
struct json::Describe<tarn::app::NetworkProtocolConfig> {
  using T = tarn::app::NetworkProtocolConfig;
  static constexpr std::string_view name = "NetworkProtocolConfig";
  static constexpr auto fields =
      std::tuple{json::field("host", &T::host), json::field("port", &T::port)};
};

template <>
struct json::Describe<tarn::app::MouseEventHandlerConfig> {
  using T = tarn::app::MouseEventHandlerConfig;
  static constexpr std::string_view name = "MouseEventHandlerConfig";
  static constexpr auto fields =
      std::tuple{json::field("sensitivity", &T::sensitivity), json::field("invert", &T::invert)};
};
