#pragma once

// Spaces of the runtime in the engine. A space made here is owned by an `OxrSpaceHandle`, whose
// release destroys it through the instance's table entry. After `patch_destroy_space` that
// entry is `patched_destroy_space`: `into_xr_space` keeps a handle alive in `KEEP_ALIVE_SPACES`
// and releases its owner (the runtime is not asked), `destroy_xr_space` lets it go and destroys
// it. Each frame of a running session `update_space_transforms` locates every entity's space
// into its transform, velocity and flags.

#include <cstdint>
#include <expected>
#include <memory>
#include <optional>

#include "engine/app.h"
#include "engine/query.h"
#include "engine_scene/transform.h"
#include "openxr_binding/render_plugin.h"
#include "openxr_binding/session_systems.h"
#include "xr_core/spaces.h"

namespace openxr_binding {

// The runtime's flags of the last location (and velocity) of the entity's space.
struct OxrSpaceLocationFlags {
  XrSpaceLocationFlags flags = 0;
  friend bool operator==(const OxrSpaceLocationFlags&, const OxrSpaceLocationFlags&) = default;
};
struct OxrSpaceVelocityFlags {
  XrSpaceVelocityFlags flags = 0;
  friend bool operator==(const OxrSpaceVelocityFlags&, const OxrSpaceVelocityFlags&) = default;
};

// Owns one space of a session; released, it calls the instance's xrDestroySpace entry. It keeps
// its session, and what the space was made from (an action), alive.
class OxrSpaceHandle {
 public:
  OxrSpaceHandle(std::shared_ptr<SessionHandle> session, XrSpace space,
                 std::shared_ptr<const void> made_from = {});
  OxrSpaceHandle(OxrSpaceHandle&& other) noexcept;
  OxrSpaceHandle& operator=(OxrSpaceHandle&& other) noexcept;
  OxrSpaceHandle(const OxrSpaceHandle&) = delete;
  OxrSpaceHandle& operator=(const OxrSpaceHandle&) = delete;
  ~OxrSpaceHandle();

  XrSpace handle() const { return space_; }
  // Destroys the space now and lets go of what it held: the entry's result (success when
  // released already).
  XrResult release();

 private:
  std::shared_ptr<SessionHandle> session_;
  std::shared_ptr<const void> made_from_;
  XrSpace space_ = XR_NULL_HANDLE;
};

// Once, at start-up: the instance's xrDestroySpace entry becomes `patched_destroy_space`, the
// runtime's entry is kept for the instance. An entry patched already is left as it is (patching
// it again would make it call itself).
void patch_destroy_space(engine::ResMut<OxrInstance> instance);
// A kept handle is not destroyed ("Inject Worked, not destroying space", success); any other
// goes to the runtime's entry.
XRAPI_ATTR XrResult XRAPI_CALL patched_destroy_space(XrSpace space);
// The handle is kept alive and its owner released; the space lives on as the returned XrSpace.
xr_core::XrSpace into_xr_space(OxrSpaceHandle space);
// The handle is let go and destroyed: the runtime's result, negative ones as errors.
std::expected<void, XrResult> destroy_xr_space(const OxrInstance& instance, xr_core::XrSpace space);
// Whether `into_xr_space` keeps the handle (until `destroy_xr_space` or the instance's end).
bool is_kept_alive(xr_core::XrSpace space);

// One location into an entity: a half (position, orientation) is written when the runtime
// says it is valid and its numbers are finite; a half that is not finite counts as neither valid
// nor tracked. Orientations are made unit (`to_unit_quat`); the scale is never written.
void write_space_location(const XrSpaceLocation& location, engine::Transform& transform,
                          OxrSpaceLocationFlags& raw_flags, xr_core::XrSpaceLocationFlags& flags);
// The same for a velocity: a valid, finite part is written, the other keeps its value.
void write_space_velocity(const XrSpaceVelocity& located, xr_core::XrVelocity& velocity,
                          OxrSpaceVelocityFlags& raw_flags, xr_core::XrSpaceVelocityFlags& flags);

// Destroys the space now ("error while destroying space: ..." on failure): for a space that has
// to go before its session, which an XrDestroySpace read next frame would outlive.
void destroy_space_or_warn(const OxrInstance& instance, xr_core::XrSpace space);
// Destroys the space of every XrDestroySpace, as destroy_space_or_warn does.
void destroy_space_event(engine::Res<OxrInstance> instance,
                         engine::MessageReader<xr_core::XrDestroySpace> requests);
// Locates every space at the frame's display time (a period later when pipelined), in the
// entity's own reference space or the primary one; a failed location changes nothing.
void update_space_transforms(engine::Res<OxrSession> session,
                             std::optional<engine::Res<xr_core::XrPrimaryReferenceSpace>> primary,
                             std::optional<engine::Res<Pipelined>> pipelined,
                             engine::Res<OxrFrameState> frame,
                             engine::Query<engine::Transform&, const xr_core::XrSpace&,
                                           OxrSpaceLocationFlags&, xr_core::XrSpaceLocationFlags&,
                                           xr_core::XrVelocity*, const xr_core::XrReferenceSpace*,
                                           OxrSpaceVelocityFlags*, xr_core::XrSpaceVelocityFlags*>
                                 spaces);

struct OxrSpatialPlugin {
  void build(engine::App& app) const;
};
struct OxrSpacePatchingPlugin {
  void build(engine::App& app) const;
};

}  // namespace openxr_binding
