/*
 * Carries on the handle action kept in the interaction state, one frame at a time.
 * update_active_handle_transform chooses a stick value and passes it to advance_active_handle,
 * which finds the pointer of the hand that started the action and calls move, rotate or slide.
 * Move and rotate rebuild the panel's transform from the pose saved at the start, with the stick's
 * share summed in the action itself. Slide ignores the stick and changes the panel's curvature and
 * mesh. Actions are neither started nor ended here.
 */
#include "plugins/openxr_controller/handle_action.h"

#include <cmath>

#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>
#include <glm/matrix.hpp>

#include "data/curved_panel_mesh.h"
#include "plugins/openxr_controller/finite.h"

namespace orvale::plugins::openxr_controller {
namespace {

constexpr float kStickDeadZone = 0.15f;
constexpr float kMoveSpeed = 2.0f;  // metres per second at full stick
constexpr float kTurnSpeed = 2.5f;  // radians per second at full stick
constexpr float kCurvatureStep = 0.001f;

// Looser than kStickDeadZone: a value from handle_stick is 0 or beyond 0.15, so this limit matters
// only to callers of advance_active_handle that bring their own stick.
bool acts(float axis) {
  return std::abs(axis) > 0.05f;
}

// The right stick wins whenever it is past the dead zone: right 0.2 and left 0.9 give 0.2, right
// 0.1 and left -0.6 give -0.6. NaN or infinity counts as no input.
float pick(float right, float left) {
  if (std::isfinite(right) && std::abs(right) > kStickDeadZone) return right;
  if (std::isfinite(left) && std::abs(left) > kStickDeadZone) return left;
  return 0.0f;
}

struct PointerPose {
  glm::vec3 position;
  glm::vec3 x_axis;
  glm::vec3 z_axis;
  glm::quat rotation;
};

std::optional<PointerPose> pointer_pose(const PointerQuery& pointers, bool is_left) {
  for (auto [world, pointer] : pointers) {
    if (pointer.is_left != is_left) continue;
    if (!is_finite(world.matrix())) return std::nullopt;
    return PointerPose{world.translation(), world.right(), world.back(),
                       glm::normalize(world.rotation())};
  }
  return std::nullopt;
}

void move(TranslationMove& action, glm::vec2 stick, float dt, const PointerPose& pointer,
          engine::Transform& panel) {
  // The pointer's z axis points backwards along the beam, so subtracting it pushes the panel away
  // for a positive stick. At full stick and a dt of 0.01 the offset grows by 0.02 metres.
  if (acts(stick.y)) action.offset -= pointer.z_axis * (kMoveSpeed * stick.y * dt);
  if (acts(stick.x)) action.offset += pointer.x_axis * (kMoveSpeed * stick.x * dt);
  // Built from the start pose and not from the last frame's, so the controller's movement is not
  // summed and no error builds up.
  panel.translation = action.offset + (pointer.position - action.start_pointer_position) +
                      action.start_display_transform.translation;
  panel.rotation = action.start_display_transform.rotation;
}

void rotate(WristRotate& action, glm::vec2 stick, float dt, const PointerPose& pointer,
            engine::Transform& panel) {
  // The controller's turn since the start, in world space. It is the identity until the controller
  // turns, so the panel does not jump when the action begins.
  const glm::quat wrist = pointer.rotation * glm::inverse(action.start_pointer_rotation);
  if (acts(stick.x)) {
    action.extra_rotation =
        glm::angleAxis(-kTurnSpeed * stick.x * dt, glm::vec3(0, 1, 0)) * action.extra_rotation;
  }
  if (acts(stick.y)) {
    const glm::vec3 across = action.start_display_rotation * glm::vec3(1, 0, 0);
    action.extra_rotation =
        glm::angleAxis(kTurnSpeed * stick.y * dt, glm::normalize(across)) * action.extra_rotation;
  }
  panel.translation = action.start_display_translation;
  // Read from right to left: the panel's start rotation, then the stick's turns, then the wrist's.
  panel.rotation = wrist * action.extra_rotation * action.start_display_rotation;
}

void slide(const CurvatureSlide& action, const PointerPose& pointer,
           const engine::GlobalTransform& handle, data::VideoRendererInfo& info,
           engine::Assets<engine::Mesh>& meshes) {
  const glm::vec3 normal = handle.back();
  const glm::vec3 direction = -pointer.z_axis;
  const float facing = glm::dot(pointer.z_axis, normal);
  if (!(std::abs(facing) > 1e-6f)) return;
  const float distance =
      glm::dot(handle.translation() - pointer.position, normal) / glm::dot(direction, normal);
  const glm::vec3 hit = pointer.position + direction * distance;
  // In the handle's own frame, where the track is measured. The plane is not cut off at the bar's
  // edges, so the beam may leave the bar, and the clamp then holds 0 or 1. With the default track,
  // x = 0.175 gives (0.175 + 0.005) / 0.24 = 0.75.
  const float x = glm::vec3(glm::inverse(handle.matrix()) * glm::vec4(hit, 1.0f)).x;
  if (!std::isfinite(x)) return;
  const float curvature = std::clamp(
      (x - (action.track_center - action.track_length / 2)) / action.track_length, 0.0f, 1.0f);
  if (std::abs(curvature - info.curvature) > kCurvatureStep)
    apply_curvature(info, curvature, meshes);
}

}  // namespace

void apply_curvature(data::VideoRendererInfo& info, float curvature,
                     engine::Assets<engine::Mesh>& meshes) {
  info.curvature = curvature;
  if (meshes.contains(info.mesh.id()))
    meshes.insert(info.mesh,
                  data::build_curved_panel_mesh(info.panel_size.x, info.panel_size.y, curvature));
}

glm::vec2 handle_stick(glm::vec2 right, glm::vec2 left) {
  return {pick(right.x, left.x), pick(right.y, left.y)};
}

void advance_active_handle(glm::vec2 stick, float delta_secs, XrControllerInteractionState& state,
                           const PointerQuery& pointers, const HandleWorldQuery& handles,
                           PanelTransformQuery& panel_transforms, PanelInfoQuery& panel_infos,
                           engine::Assets<engine::Mesh>& meshes) {
  if (!state.active_handle_action) return;
  // Visited by reference: move and rotate add to offset and extra_rotation inside the state, and
  // those sums must last to the next frame.
  std::visit(
      [&](auto& action) {
        const std::optional<PointerPose> pointer = pointer_pose(pointers, action.hand);
        if (!pointer) return;
        using Action = std::decay_t<decltype(action)>;
        if constexpr (std::is_same_v<Action, CurvatureSlide>) {
          const engine::GlobalTransform* handle = handles.get(action.handle);
          data::VideoRendererInfo* info = panel_infos.get(action.display);
          if (handle == nullptr || info == nullptr || !is_finite(handle->matrix())) return;
          slide(action, *pointer, *handle, *info, meshes);
        } else {
          engine::Transform* panel = panel_transforms.get(action.display);
          if (panel == nullptr) return;
          if constexpr (std::is_same_v<Action, TranslationMove>) {
            move(action, stick, delta_secs, *pointer, *panel);
          } else {
            rotate(action, stick, delta_secs, *pointer, *panel);
          }
        }
      },
      *state.active_handle_action);
}

void update_active_handle_transform(HandleStickReadings readings,
                                    engine::ResMut<XrControllerInteractionState> state,
                                    PointerQuery pointers, HandleWorldQuery handles,
                                    PanelTransformQuery panel_transforms,
                                    PanelInfoQuery panel_infos,
                                    engine::ResMut<engine::Assets<engine::Mesh>> meshes) {
  if (!state.read().active_handle_action) return;
  // Stays 0 without the actions or a live session; the panel still follows the pointer.
  glm::vec2 stick(0.0f);
  if (readings.actions && readings.session && (*readings.session)->session) {
    const auto read = [&](const openxr_binding::OxrAction& action) {
      const XrVector2f value = openxr_binding::read_action_vector2(**readings.session, action);
      return glm::vec2(value.x, value.y);
    };
    stick = handle_stick(read(*(*readings.actions)->right_thumbstick),
                         read(*(*readings.actions)->left_thumbstick));
  }
  advance_active_handle(stick, readings.time->delta_secs(), *state, pointers, handles,
                        panel_transforms, panel_infos, *meshes);
}

}  // namespace orvale::plugins::openxr_controller
