#pragma once

// What a location from the runtime may be trusted for: a half whose numbers are not finite is
// neither valid nor tracked.

#include <cmath>

#include "openxr_binding/xr.h"
#include "xr_core/spaces.h"

namespace openxr_binding {

inline bool is_finite(const XrVector3f& v) {
  return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}
inline bool is_finite(const XrQuaternionf& q) {
  return std::isfinite(q.x) && std::isfinite(q.y) && std::isfinite(q.z) && std::isfinite(q.w);
}

inline constexpr XrSpaceLocationFlags position_bits =
    XR_SPACE_LOCATION_POSITION_VALID_BIT | XR_SPACE_LOCATION_POSITION_TRACKED_BIT;
inline constexpr XrSpaceLocationFlags orientation_bits =
    XR_SPACE_LOCATION_ORIENTATION_VALID_BIT | XR_SPACE_LOCATION_ORIENTATION_TRACKED_BIT;

inline XrSpaceLocationFlags finite_location_flags(XrSpaceLocationFlags flags, const XrPosef& pose) {
  if (!is_finite(pose.position)) flags &= ~position_bits;
  if (!is_finite(pose.orientation)) flags &= ~orientation_bits;
  return flags;
}

// Tracked: valid and tracked both.
inline xr_core::XrSpaceLocationFlags tracked_flags(XrSpaceLocationFlags flags) {
  return {(flags & position_bits) == position_bits, (flags & orientation_bits) == orientation_bits};
}

}  // namespace openxr_binding
