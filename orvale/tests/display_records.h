#pragma once

// Display records as the UI host sends them to the engine.

#include <string>

#include <fmt/format.h>

namespace orvale::testing {

// A display record as the UI host sends it, for the private server's one monitor, "screen",
// captured at 1080p.
inline std::string screen_record(int id, int width = 1920, int height = 1080) {
  return fmt::format(
      R"({{"id":{},"name":"screen","friendly_name":"screen","x":0,"y":0,"width":{},)"
      R"("height":{},"scale_factor":1.0,"window_type":{{"Display":{{"rotation":0.0,)"
      R"("refresh_rate":60.0,"is_primary":true}}}},"properties":{{"enabled":true,)"
      R"("capture_resolution":"R1080p","capture_fps":"F60"}},"pipewire_node_id":null}})",
      id, width, height);
}

}  // namespace orvale::testing
