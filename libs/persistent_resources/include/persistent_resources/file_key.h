#pragma once

// Names from devices become part of file names in the storage folder only through this key.

#include <string>
#include <string_view>

namespace persistent_resources {

// Drops control characters (U+0000 to U+001F, U+007F to U+009F), turns each of
// ` " * / : < > ? \ |` into "_", and lower-cases the rest (full Unicode lower-casing). Bytes that
// are not UTF-8 become U+FFFD. The key never holds a path separator, so "prefix" + key names a
// file directly in its folder.
std::string calibration_key(std::string_view text);

// "glasses_state_" followed by the key of the glasses' name: "XREAL Air 2 Pro" gives
// "glasses_state_xreal_air_2_pro".
std::string glasses_state_resource_name(std::string_view glasses_name);

}  // namespace persistent_resources
