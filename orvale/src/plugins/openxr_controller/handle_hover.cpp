/*
 * Meets a controller's beam with the plane of a handle's bar, and converts between places along
 * the bar and curvature values. curvature_at and knob_position undo each other within the track,
 * which runs from x = -0.005 to 0.235: x = 0.175 gives 0.75, and 0.75 gives 0.175.
 */
#include "plugins/openxr_controller/handle_hover.h"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>
#include <glm/matrix.hpp>

namespace orvale::plugins::openxr_controller {
namespace {

HandlePart part_at(float x) {
  // The order matters where zones overlap: x = -0.1525 fits both tests and is Move. The gap
  // between -0.077 and -0.02 falls through to Move as well.
  if (std::abs(x + 0.19f) <= 0.038f) return HandlePart::Move;
  if (std::abs(x + 0.115f) <= 0.038f) return HandlePart::Rotate;
  if (x >= -0.02f && x <= 0.25f) return HandlePart::Curvature;
  return HandlePart::Move;
}

}  // namespace

float curvature_at(float x) {
  return std::clamp((x - (kTrackCenter - kTrackLength / 2)) / kTrackLength, 0.0f, 1.0f);
}

float knob_position(float curvature) {
  return kTrackCenter - kTrackLength / 2 + kTrackLength * std::clamp(curvature, 0.0f, 1.0f);
}

std::optional<HandleHover> beam_handle_hover(const engine::Ray3d& beam,
                                             const glm::mat4& world_from_handle) {
  const glm::vec3 centre(world_from_handle[3]);
  const glm::vec3 normal = glm::normalize(glm::vec3(world_from_handle[2]));
  const float facing = glm::dot(beam.direction, normal);
  if (std::abs(facing) < 1e-6f) return std::nullopt;
  const float t = glm::dot(centre - beam.origin, normal) / facing;
  if (t < 0.05f) return std::nullopt;
  const glm::vec3 local = glm::vec3(glm::inverse(world_from_handle) * glm::vec4(beam.at(t), 1.0f));
  if (std::abs(local.x) > 0.28f || std::abs(local.y) > 0.05f) return std::nullopt;
  return HandleHover{t, part_at(local.x), local.x};
}

}  // namespace orvale::plugins::openxr_controller
