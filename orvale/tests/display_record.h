#pragma once

// A display's record as the UI host sends it to the engine (one 1920x1080 monitor at 60 Hz).

#include <cstdint>
#include <string>
#include <string_view>

#include <fmt/format.h>

namespace orvale::testing {

inline std::string display_record(std::uint32_t id, std::string_view name, int x, bool primary) {
  return fmt::format(
      R"({{"id":{},"name":"{}","friendly_name":"{}","x":{},"y":0,"width":1920,)"
      R"("height":1080,"scale_factor":1.0,"window_type":{{"Display":{{"rotation":0.0,)"
      R"("refresh_rate":60.0,"is_primary":{}}}}},"properties":{{"enabled":true,)"
      R"("capture_resolution":"R1080p","capture_fps":"F60"}},"pipewire_node_id":null}})",
      id, name, name, x, primary);
}

}  // namespace orvale::testing
