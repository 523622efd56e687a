/*
 * Creates the two controller pointers of a session and takes them down again. Each hand's aim
 * action becomes an action space, and an entity on that space shows a small sphere with the beam
 * as its child. The space component on the entity is the link between the two functions:
 * despawning reads it back to know what to destroy. Without controller actions no spaces or
 * pointers are made.
 */
#include "plugins/openxr_controller/controller_pointers.h"

#include "logging/log_target.h"
#include "openxr_binding/spaces.h"
#include "plugins/openxr_controller/emissive_materials.h"

namespace orvale::plugins::openxr_controller {
namespace {

spdlog::logger& log() {
  static spdlog::logger& target = logging::log_target("orvale::plugins::openxr_controller");
  return target;
}

xr_core::XrSpace aim_space(const openxr_binding::OxrSession& session,
                           const std::shared_ptr<openxr_binding::OxrAction>& action,
                           const char* refusal) {
  XrActionSpaceCreateInfo info{XR_TYPE_ACTION_SPACE_CREATE_INFO};
  info.action = action->handle();
  // Each hand has its own action, so there is no subaction path to choose between. The identity
  // pose, with w last in OpenXR's order, puts the space exactly on the aim pose.
  info.subactionPath = XR_NULL_PATH;
  info.poseInActionSpace = {{0.0f, 0.0f, 0.0f, 1.0f}, {0.0f, 0.0f, 0.0f}};
  XrSpace space = XR_NULL_HANDLE;
  const auto& fp = session.session->instance()->fp();
  if (XR_FAILED(fp.create_action_space(session.session->handle(), &info, &space)))
    engine::fatal(refusal);
  return openxr_binding::into_xr_space(
      openxr_binding::OxrSpaceHandle(session.session, space, action));
}

}  // namespace

void spawn_controller_pointers(std::optional<engine::Res<OpenXrControllerActions>> actions,
                               engine::Res<openxr_binding::OxrSession> session,
                               engine::ResMut<engine::Assets<engine::Mesh>> meshes,
                               engine::ResMut<engine::Assets<engine::StandardMaterial>> materials,
                               engine::Commands commands) {
  if (!actions) return;
  const xr_core::XrSpace left =
      aim_space(*session, (*actions)->left_aim_pose, "Failed to create left aim space");
  const xr_core::XrSpace right =
      aim_space(*session, (*actions)->right_aim_pose, "Failed to create right aim space");
  const auto beam_mesh = meshes->add(engine::Mesh::cylinder(0.0025f, 3.0f, 32));
  const auto beam_material =
      materials->add(blended({0.25f, 0.7f, 1.0f, 1.0f}, {0.2f, 0.65f, 1.0f, 0.75f}));
  const auto tip_mesh = meshes->add(engine::Mesh::icosphere(0.025f, 5));
  // A closed opaque sphere: its back faces are always hidden by its front ones, and the 20480
  // triangles cost the rasteriser half as much culled.
  engine::StandardMaterial tip = opaque({0.0f, 0.0f, 0.0f, 1.0f}, {0.8f, 0.8f, 0.9f, 0.9f});
  tip.cull_back_faces = true;
  const auto tip_material = materials->add(std::move(tip));
  // Both hands share the same mesh and material handles, so changing one of these assets changes
  // both pointers.
  for (const auto& [space, is_left] : {std::pair{left, true}, std::pair{right, false}}) {
    engine::Transform beam = engine::Transform::from_xyz(0.0f, 0.0f, -1.5f);
    // With w first, this is a quarter turn about X, which lays the cylinder's Y axis along Z. Its
    // length of 3 centred on z = -1.5 makes the beam run from the pointer at 0 to -3, the forward
    // direction used for hit tests.
    beam.rotation = glm::quat(0.70710677f, 0.70710677f, 0.0f, 0.0f);
    commands
        .spawn(space, XrControllerPointer{is_left}, engine::Transform{}, engine::Mesh3d{tip_mesh},
               engine::MeshMaterial3d<engine::StandardMaterial>{tip_material})
        .spawn_child(XrLaserBeam{}, beam, engine::Mesh3d{beam_mesh},
                     engine::MeshMaterial3d<engine::StandardMaterial>{beam_material});
  }
  log().info("Spawned OpenXR Left and Right Controller pointers with laser beams");
}

void despawn_controller_pointers(
    engine::Commands commands, engine::Res<openxr_binding::OxrInstance> instance,
    engine::Query<engine::Entity, const xr_core::XrSpace&, engine::With<XrControllerPointer>>
        pointers) {
  for (auto [pointer, space] : pointers) {
    // Not through a destroy message: that is read in the next frame, after the session (and its
    // spaces with it) has gone.
    openxr_binding::destroy_space_or_warn(*instance, space);
    // Comes second because the space to destroy is read from this entity's component.
    commands.entity(pointer).despawn();
  }
}

}  // namespace orvale::plugins::openxr_controller
