#pragma once

// Pure readings of the facts RandR and the resource database give about a monitor.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace desktop::monitor_facts {

// The monitor-name descriptor of an EDID block (printable ASCII, blanks trimmed); none when the
// block is not an EDID or names no monitor.
std::optional<std::string> edid_monitor_name(std::string_view edid);

// Xft.dpi / 96 from the resource-manager text; 1 when it is not set or not a sane number.
float scale_from_resources(std::string_view resources);

// Whole hertz of a mode line; 0 when the totals are not known.
float refresh_rate(std::uint64_t dot_clock, std::uint32_t h_total, std::uint32_t v_total,
                   std::uint64_t mode_flags);

// Degrees of a RandR rotation (reflections ignored).
float rotation_degrees(std::uint16_t rotation);

// A monitor's id from its output's name: the same output always gets the same id, and the high
// bit is set so that it never equals an X resource id (which are 29 bits), such as a window's.
std::uint32_t monitor_id(std::string_view output_name);

}  // namespace desktop::monitor_facts
