/*
 * Gathers the scene camera, the backdrop and the panels into one value from which hand landmarks
 * can be projected, or gives none when the camera or backdrop cannot be had.
 */
#include "plugins/hand_tracking/hand_scene.h"

namespace orvale::plugins::hand_tracking {
namespace {

// Radians in one degree: a setting of 60 becomes about 1.047.
constexpr float kDegrees = 0.017453292f;

}  // namespace

std::optional<HandScene> hand_scene(std::uint32_t frame_width, std::uint32_t frame_height,
                                    const persistent_resources::AppSettings& settings,
                                    const data::AppState& app_state, const SceneCameras& cameras,
                                    const Backgrounds& backgrounds,
                                    const data::PointerDisplays& panels) {
  if (!app_state.camera) return std::nullopt;
  const auto camera = cameras.get(*app_state.camera);
  const auto background = backgrounds.single();
  // The backdrop is tested twice: first that the query found a single one, then that its transform
  // pointer is not null.
  if (!camera || !background || !*background) return std::nullopt;
  const auto& [eye, projection] = *camera;
  float vertical_fov = settings.camera_fov_angle * kDegrees;
  if (const engine::PerspectiveProjection* perspective =
          projection ? projection->perspective() : nullptr)
    vertical_fov = perspective->fov;
  HandScene scene{
      data::passthrough_view(frame_width, frame_height, **background, settings, vertical_fov),
      eye,
      {}};
  // Stores the address of each panel's info, not a copy, so the scene must not outlive that data.
  for (const auto& [entity, transform, info] : panels)
    scene.panels.push_back({entity, transform, &info});
  return scene;
}

}  // namespace orvale::plugins::hand_tracking
