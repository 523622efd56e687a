#include "openxr_binding/spaces.h"

#include <mutex>
#include <unordered_set>
#include <utility>

#include "engine/error.h"
#include "engine/messages.h"
#include "finite_location.h"
#include "log_target.h"
#include "openxr_binding/events_plugin.h"
#include "space_patch.h"
#include "xr_core/session_plugin.h"

namespace openxr_binding {
namespace {

// Process-wide, as the table entry that reads them: each behind its own mutex, never both held.
struct KeptSpaces {
  std::mutex mutex;
  std::optional<std::unordered_set<std::uint64_t>> spaces;  // absent until the patch
};
struct RuntimeEntry {
  std::mutex mutex;
  XrInstance instance = XR_NULL_HANDLE;  // the instance whose entry this is
  PFN_xrDestroySpace destroy = nullptr;
};
KeptSpaces KEEP_ALIVE_SPACES;
RuntimeEntry RUNTIME_DESTROY_SPACE;

std::uint64_t raw_of(XrSpace space) {
  return reinterpret_cast<std::uint64_t>(space);
}

}  // namespace

OxrSpaceHandle::OxrSpaceHandle(std::shared_ptr<SessionHandle> session, XrSpace space,
                               std::shared_ptr<const void> made_from)
    : session_(std::move(session)), made_from_(std::move(made_from)), space_(space) {}

OxrSpaceHandle::OxrSpaceHandle(OxrSpaceHandle&& other) noexcept
    : session_(std::move(other.session_)),
      made_from_(std::move(other.made_from_)),
      space_(std::exchange(other.space_, XR_NULL_HANDLE)) {}

OxrSpaceHandle& OxrSpaceHandle::operator=(OxrSpaceHandle&& other) noexcept {
  if (this != &other) {
    release();
    session_ = std::move(other.session_);
    made_from_ = std::move(other.made_from_);
    space_ = std::exchange(other.space_, XR_NULL_HANDLE);
  }
  return *this;
}

OxrSpaceHandle::~OxrSpaceHandle() {
  release();
}

XrResult OxrSpaceHandle::release() {
  XrResult result = XR_SUCCESS;
  if (space_ != XR_NULL_HANDLE) {
    result = session_->instance()->fp().destroy_space(std::exchange(space_, XR_NULL_HANDLE));
  }
  made_from_.reset();
  session_.reset();
  return result;
}

void patch_destroy_space(engine::ResMut<OxrInstance> instance) {
  InstanceHandle& handle = *instance->instance;
  PFN_xrDestroySpace& entry = handle.patchable_fp().destroy_space;
  if (entry == patched_destroy_space) return;
  {
    std::lock_guard lock(KEEP_ALIVE_SPACES.mutex);
    KEEP_ALIVE_SPACES.spaces.emplace();
  }
  {
    std::lock_guard lock(RUNTIME_DESTROY_SPACE.mutex);
    RUNTIME_DESTROY_SPACE.instance = handle.handle();
    RUNTIME_DESTROY_SPACE.destroy = entry;
  }
  entry = patched_destroy_space;
}

XRAPI_ATTR XrResult XRAPI_CALL patched_destroy_space(XrSpace space) {
  bool kept = false;
  {
    std::lock_guard lock(KEEP_ALIVE_SPACES.mutex);
    kept = KEEP_ALIVE_SPACES.spaces && KEEP_ALIVE_SPACES.spaces->contains(raw_of(space));
  }
  if (kept) {
    oxr_log().info("Inject Worked, not destroying space");
    return XR_SUCCESS;
  }
  std::lock_guard lock(RUNTIME_DESTROY_SPACE.mutex);
  if (RUNTIME_DESTROY_SPACE.destroy == nullptr) return XR_ERROR_INSTANCE_LOST;
  return RUNTIME_DESTROY_SPACE.destroy(space);
}

xr_core::XrSpace into_xr_space(OxrSpaceHandle space) {
  const std::uint64_t raw = raw_of(space.handle());
  {
    std::lock_guard lock(KEEP_ALIVE_SPACES.mutex);
    if (!KEEP_ALIVE_SPACES.spaces) engine::fatal("into_xr_space before patch_destroy_space");
    KEEP_ALIVE_SPACES.spaces->insert(raw);
  }
  space.release();
  return xr_core::XrSpace::from_raw(raw);
}

std::expected<void, XrResult> destroy_xr_space(const OxrInstance& instance,
                                               xr_core::XrSpace space) {
  {
    std::lock_guard lock(KEEP_ALIVE_SPACES.mutex);
    if (!KEEP_ALIVE_SPACES.spaces) engine::fatal("destroy_xr_space before patch_destroy_space");
    KEEP_ALIVE_SPACES.spaces->erase(space.as_raw());
  }
  const XrResult result =
      instance.instance->fp().destroy_space(reinterpret_cast<XrSpace>(space.as_raw()));
  if (XR_FAILED(result)) return std::unexpected(result);
  return {};
}

bool is_kept_alive(xr_core::XrSpace space) {
  std::lock_guard lock(KEEP_ALIVE_SPACES.mutex);
  return KEEP_ALIVE_SPACES.spaces && KEEP_ALIVE_SPACES.spaces->contains(space.as_raw());
}

void forget_kept_spaces(XrInstance instance) {
  {
    std::lock_guard lock(RUNTIME_DESTROY_SPACE.mutex);
    if (RUNTIME_DESTROY_SPACE.instance != instance) return;
    RUNTIME_DESTROY_SPACE.instance = XR_NULL_HANDLE;
    RUNTIME_DESTROY_SPACE.destroy = nullptr;
  }
  std::lock_guard lock(KEEP_ALIVE_SPACES.mutex);
  if (KEEP_ALIVE_SPACES.spaces) KEEP_ALIVE_SPACES.spaces->clear();
}

void write_space_location(const XrSpaceLocation& location, engine::Transform& transform,
                          OxrSpaceLocationFlags& raw_flags, xr_core::XrSpaceLocationFlags& flags) {
  const XrSpaceLocationFlags located = finite_location_flags(location.locationFlags, location.pose);
  if (located & XR_SPACE_LOCATION_POSITION_VALID_BIT) {
    const XrVector3f& p = location.pose.position;
    transform.translation = {p.x, p.y, p.z};
  }
  if (located & XR_SPACE_LOCATION_ORIENTATION_VALID_BIT) {
    transform.rotation = to_unit_quat(location.pose.orientation);
  }
  raw_flags.flags = located;
  flags = tracked_flags(located);
}

void write_space_velocity(const XrSpaceVelocity& located, xr_core::XrVelocity& velocity,
                          OxrSpaceVelocityFlags& raw_flags, xr_core::XrSpaceVelocityFlags& flags) {
  XrSpaceVelocityFlags valid = located.velocityFlags;
  if (!is_finite(located.linearVelocity)) valid &= ~XR_SPACE_VELOCITY_LINEAR_VALID_BIT;
  if (!is_finite(located.angularVelocity)) valid &= ~XR_SPACE_VELOCITY_ANGULAR_VALID_BIT;
  if (valid & XR_SPACE_VELOCITY_LINEAR_VALID_BIT) {
    const XrVector3f& v = located.linearVelocity;
    velocity.linear_velocity = {v.x, v.y, v.z};
  }
  if (valid & XR_SPACE_VELOCITY_ANGULAR_VALID_BIT) {
    const XrVector3f& v = located.angularVelocity;
    velocity.angular_velocity = {v.x, v.y, v.z};
  }
  raw_flags.flags = valid;
  flags.linear_valid = (valid & XR_SPACE_VELOCITY_LINEAR_VALID_BIT) != 0;
  flags.angular_valid = (valid & XR_SPACE_VELOCITY_ANGULAR_VALID_BIT) != 0;
}

void destroy_space_or_warn(const OxrInstance& instance, xr_core::XrSpace space) {
  if (auto destroyed = destroy_xr_space(instance, space); !destroyed) {
    oxr_log().warn("error while destroying space: {}", xr_result_description(destroyed.error()));
  }
}

void destroy_space_event(engine::Res<OxrInstance> instance,
                         engine::MessageReader<xr_core::XrDestroySpace> requests) {
  for (const xr_core::XrDestroySpace& request : requests.read())
    destroy_space_or_warn(*instance, request.space);
}

void update_space_transforms(engine::Res<OxrSession> session,
                             std::optional<engine::Res<xr_core::XrPrimaryReferenceSpace>> primary,
                             std::optional<engine::Res<Pipelined>> pipelined,
                             engine::Res<OxrFrameState> frame,
                             engine::Query<engine::Transform&, const xr_core::XrSpace&,
                                           OxrSpaceLocationFlags&, xr_core::XrSpaceLocationFlags&,
                                           xr_core::XrVelocity*, const xr_core::XrReferenceSpace*,
                                           OxrSpaceVelocityFlags*, xr_core::XrSpaceVelocityFlags*>
                                 spaces) {
  if (!primary) return;  // no reference space: nothing can be located
  const XrTime time =
      frame->predicted_display_time + (pipelined ? frame->predicted_display_period : XrDuration{0});
  const auto& fp = session->session->instance()->fp();
  for (auto [transform, space, raw_flags, flags, velocity, reference, raw_velocity_flags,
             velocity_flags] : spaces) {
    const xr_core::XrSpace base = reference ? reference->space : (*primary)->space.space;
    XrSpaceVelocity located_velocity{XR_TYPE_SPACE_VELOCITY};
    XrSpaceLocation location{XR_TYPE_SPACE_LOCATION};
    if (velocity != nullptr) location.next = &located_velocity;
    if (XR_FAILED(fp.locate_space(reinterpret_cast<XrSpace>(space.as_raw()),
                                  reinterpret_cast<XrSpace>(base.as_raw()), time, &location))) {
      continue;
    }
    if (velocity != nullptr) {
      if (raw_velocity_flags == nullptr) {
        oxr_log().error("XrVelocity without OxrSpaceVelocityFlags");
        return;
      }
      if (velocity_flags == nullptr) {
        oxr_log().error("XrVelocity without XrSpaceVelocityFlags");
        return;
      }
      write_space_velocity(located_velocity, *velocity, *raw_velocity_flags, *velocity_flags);
    }
    write_space_location(location, transform, raw_flags, flags);
  }
}

void OxrSpatialPlugin::build(engine::App& app) const {
  app.add_message<xr_core::XrDestroySpace>();
  app.add_systems(
      xr_core::XrFirst,
      engine::fn<destroy_space_event>.before(xr_core::system_set(xr_core::XrFirstSet::Poll)).run_if(engine::fn<openxr_session_available>));
  app.add_systems(
      engine::PreUpdate,
      engine::fn<update_space_transforms>.in_set(xr_core::XrSpaceSyncSet).run_if(engine::fn<openxr_session_running>));
  app.world().register_required_component<xr_core::XrSpaceLocationFlags, OxrSpaceLocationFlags>();
  app.world().register_required_component<xr_core::XrSpaceVelocityFlags, OxrSpaceVelocityFlags>();
}

void OxrSpacePatchingPlugin::build(engine::App& app) const {
  app.add_systems(engine::Startup,
                  engine::fn<patch_destroy_space>.run_if(engine::fn<openxr_session_available>));
}

}  // namespace openxr_binding
