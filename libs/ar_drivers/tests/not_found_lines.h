#pragma once

#include <string>
#include <vector>

namespace ar_drivers {

// What load_glasses logs when no kind can be opened.
inline const std::vector<std::string> every_kind_not_found = {
    "load_glasses: Xreal not available: Glasses not found",
    "load_glasses: XrealOne not available: Glasses not found",
    "load_glasses: Viture not available: Glasses not found",
    "load_glasses: Rokid not available: Glasses not found",
    "load_glasses: RayNeo not available: Glasses not found",
    "load_glasses: Nreal not available: Glasses not found",
    "load_glasses: OpenXR not available: Glasses not found"};

}  // namespace ar_drivers
