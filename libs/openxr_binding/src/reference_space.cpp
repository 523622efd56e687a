/*
 * Creates the space that poses and layers are measured in. When a session has been created,
 * set_primary_ref_space makes the configured type, or LOCAL if that is refused, and stores it as a
 * resource that is extracted to the render world. Before the session is destroyed, cleanup drops
 * the resource in both worlds.
 */
#include "openxr_binding/reference_space.h"

#include "engine/sub_app.h"
#include "log_target.h"

namespace openxr_binding {
namespace {

// Returns the raw result so that the caller can decide on a second attempt.
XrResult create_reference_space(const OxrInstance& instance, const OxrSession& session,
                                XrReferenceSpaceType type, XrSpace* space) {
  XrReferenceSpaceCreateInfo info{XR_TYPE_REFERENCE_SPACE_CREATE_INFO};
  info.referenceSpaceType = type;
  // Makes the offset an identity pose. With w left at 0 the quaternion would have no length, and
  // the runtime would reject the pose.
  info.poseInReferenceSpace.orientation.w = 1;
  return instance.instance->fp().create_reference_space(session.session->handle(), &info, space);
}

void log_refusal(XrResult result) {
  if (result == XR_ERROR_EXTENSION_NOT_PRESENT) {
    oxr_log().error("Required Extension for Reference Space not loaded");
  } else {
    oxr_log().error("Error while creating reference space: {}", xr_result_description(result));
  }
}

}  // namespace

void set_primary_ref_space(std::optional<engine::Res<OxrInstance>> instance,
                           std::optional<engine::Res<OxrSession>> session,
                           engine::Res<OxrDefaultPrimaryReferenceSpaceType> type,
                           engine::Commands commands) {
  if (!instance || !session) return;  // the session was not created
  XrSpace space = XR_NULL_HANDLE;
  XrResult result = create_reference_space(**instance, **session, type->type, &space);
  // LOCAL itself is not tried twice. For a refused STAGE, the refusal is logged and LOCAL is
  // tried; only if that fails too does the function end without a space.
  if (XR_FAILED(result) && type->type != XR_REFERENCE_SPACE_TYPE_LOCAL) {
    // Every runtime offers LOCAL: poses then stand on the head's start instead of the floor.
    log_refusal(result);
    result = create_reference_space(**instance, **session, XR_REFERENCE_SPACE_TYPE_LOCAL, &space);
  }
  if (XR_FAILED(result)) return log_refusal(result);
  // XrSpace is kept as a plain 64-bit value here; users such as locate_views cast it back.
  const auto raw = reinterpret_cast<std::uint64_t>(space);
  commands.insert_resource(xr_core::XrPrimaryReferenceSpace{{xr_core::XrSpace::from_raw(raw)}});
}

// Removes the resource and the components but destroys no handle itself. The entities stay alive
// and lose only their XrReferenceSpace.
void cleanup(engine::Commands commands,
             engine::Query<engine::Entity, engine::With<xr_core::XrReferenceSpace>> spaces) {
  commands.remove_resource<xr_core::XrPrimaryReferenceSpace>();
  for (const engine::Entity entity : spaces)
    commands.entity(entity).remove<xr_core::XrReferenceSpace>();
}

void OxrReferenceSpacePlugin::build(engine::App& app) const {
  engine::SubApp& render = app.sub_app(engine::RenderApp);
  engine::extract_resource<xr_core::XrPrimaryReferenceSpace>(render);
  app.insert_resource(OxrDefaultPrimaryReferenceSpaceType{default_primary_ref_space});
  app.add_systems(xr_core::XrSessionCreated, engine::fn<set_primary_ref_space>);
  app.add_systems(xr_core::XrPreDestroySession, engine::fn<cleanup>);
  // The render world holds its own extracted copy, so it needs its own cleanup.
  render.add_systems(xr_core::XrPreDestroySession, engine::fn<cleanup>);
}

}  // namespace openxr_binding
