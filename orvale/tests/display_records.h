#pragma once

// Display records as the UI host sends them to the engine.

#include <cstdint>
#include <string>
#include <string_view>

#include <fmt/format.h>

namespace orvale::testing {

// A monitor at (x, 0), 60 Hz, captured at 1080p.
inline std::string display_record(std::uint32_t id, std::string_view name, int x, bool primary,
                                  int width = 1920, int height = 1080) {
  return fmt::format(
      R"({{"id":{},"name":"{}","friendly_name":"{}","x":{},"y":0,"width":{},)"
      R"("height":{},"scale_factor":1.0,"window_type":{{"Display":{{"rotation":0.0,)"
      R"("refresh_rate":60.0,"is_primary":{}}}}},"properties":{{"enabled":true,)"
      R"("capture_resolution":"R1080p","capture_fps":"F60"}},"pipewire_node_id":null}})",
      id, name, name, x, width, height, primary);
}

// The private server's one monitor, "screen".
inline std::string screen_record(int id, int width = 1920, int height = 1080) {
  return display_record(static_cast<std::uint32_t>(id), "screen", 0, true, width, height);
}

}  // namespace orvale::testing
