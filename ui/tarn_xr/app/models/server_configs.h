#pragma once

// The engine's server modes: their command words, and the stored arguments of the OpenTrack,
// websocket and SteamVR modes (a network address) and of the mouse mode (sensitivity, direction).

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "json/json.h"

namespace tarn::app {

// The engine's server sub-commands.
enum class ArServerType { udp, websocket, mouse, osdControls };

// The word that names the sub-command on the engine's command line.
constexpr std::string_view command_word(ArServerType server) {
  switch (server) {
    case ArServerType::udp:
      return "udp";
    case ArServerType::websocket:
      return "web-socket";
    case ArServerType::mouse:
      return "mouse";
    case ArServerType::osdControls:
      return "osd-controls";
  }
  return {};
}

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

// The shortest decimal text that reads back as the value, with ".0" after a whole value.
std::string decimal_text(double value);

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

// The stored mouse record: `sensitivity` must be a JSON real (1500.0; a bare 1500 is refused),
// `invert` missing or null reads as false.
template <>
struct json::Codec<tarn::app::MouseEventHandlerConfig> {
  using T = tarn::app::MouseEventHandlerConfig;
  static Result<void> read(Reader& r, T& out);
  static void write(Writer& w, const T& value);
  static void debug(std::string& out, const T& value);
};
