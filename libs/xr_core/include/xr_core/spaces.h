#pragma once

// Tracked spaces, runtime-neutral: an entity bound to a space of the runtime, the reference
// spaces locations are given in, how far the latest location and velocity can be trusted, and
// the set in which a backend writes located poses. Backends do all the moving of data.

#include <cstdint>

#include <glm/vec3.hpp>

#include "engine/schedule.h"
#include "engine/world.h"

namespace xr_core {

// A runtime's space handle, opaque here. Removing it destroys nothing in the runtime.
struct XrSpace {
  std::uint64_t handle = 0;

  static XrSpace from_raw(std::uint64_t raw) { return XrSpace{raw}; }
  std::uint64_t as_raw() const { return handle; }
  friend bool operator==(const XrSpace&, const XrSpace&) = default;
};

// The space an entity's own XrSpace is located in; without it, XrPrimaryReferenceSpace.
struct XrReferenceSpace {
  XrSpace space;
  friend bool operator==(const XrReferenceSpace&, const XrReferenceSpace&) = default;
};
struct XrPrimaryReferenceSpace {
  XrReferenceSpace space;
};

struct XrVelocity {
  glm::vec3 linear_velocity{0.0f};   // metres per second
  glm::vec3 angular_velocity{0.0f};  // along the axis, radians per second
  friend bool operator==(const XrVelocity&, const XrVelocity&) = default;
};

// Valid and tracked, as of the latest location; false until the first.
struct XrSpaceLocationFlags {
  bool position_tracked = false;
  bool orientation_tracked = false;
  friend bool operator==(const XrSpaceLocationFlags&, const XrSpaceLocationFlags&) = default;
};
struct XrSpaceVelocityFlags {
  bool linear_valid = false;
  bool angular_valid = false;
  friend bool operator==(const XrSpaceVelocityFlags&, const XrSpaceVelocityFlags&) = default;
};

// Asks the backend to destroy the runtime space.
struct XrDestroySpace {
  XrSpace space;
};

// Where a backend writes located poses; configured by the backend alone.
inline constexpr engine::SystemSet XrSpaceSyncSet{"XrSpaceSyncSet"};

// The requirements of XrSpace and XrVelocity; the session plugin registers them.
void register_space_components(engine::World& world);

}  // namespace xr_core
