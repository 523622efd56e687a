/*
 * Projects each hand's landmarks into the scene, then joins them with lines and marks them with
 * spheres. It draws anew on each call from the tracked hands and the scene that `hand_scene`
 * builds, and draws nothing when either is lacking. A landmark without a place loses its sphere
 * and the bones that end in it, while the rest of the hand is still drawn.
 */
#include "plugins/hand_tracking/hand_gizmos.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <utility>

namespace orvale::plugins::hand_tracking {
namespace {

constexpr std::array<std::pair<std::size_t, std::size_t>, 23> kBones = {{
    {0, 1},  {1, 2},   {2, 3},   {3, 4},    // thumb
    {0, 5},  {5, 6},   {6, 7},   {7, 8},    // index
    {0, 9},  {9, 10},  {10, 11}, {11, 12},  // middle
    {0, 13}, {13, 14}, {14, 15}, {15, 16},  // ring
    {0, 17}, {17, 18}, {18, 19}, {19, 20},  // little
    {5, 9},  {9, 13},  {13, 17},            // across the knuckles
}};

// In pixels, between the index and little finger knuckles; 0 when either is missing.
double palm_width(const hand_detection::HandDetection& hand) {
  const auto* index = hand_detection::landmark(hand, 5);
  const auto* little = hand_detection::landmark(hand, 17);
  if (!index || !little) return 0.0;
  return std::hypot(index->x - little->x, index->y - little->y);
}

}  // namespace

// Every value other than 0 and the unknown mark gets the last colour, so no handedness is left
// without one.
engine::Color hand_color(std::uint8_t handedness) {
  switch (handedness) {
    case 0:
      return engine::Color::srgba(0.2f, 0.9f, 1.0f);
    case hand_detection::kHandednessUnknown:
      return engine::Color::srgba(0.9f, 0.9f, 0.2f);
    default:
      return engine::Color::srgba(0.2f, 1.0f, 0.4f);
  }
}

void draw_hand_gizmos(engine::Res<PassthroughHandTrackingResource> tracked,
                      engine::Res<passthrough::AppSettingsResource> settings,
                      engine::Res<data::AppState> app_state, engine::ResMut<engine::Gizmos> gizmos,
                      SceneCameras cameras, Backgrounds backgrounds, data::PointerDisplays panels) {
  if (tracked->hands.empty()) return;
  const std::optional<HandScene> scene =
      hand_scene(tracked->frame_width, tracked->frame_height, settings->get(), *app_state, cameras,
                 backgrounds, panels);
  if (!scene) return;
  const glm::vec3 eye = scene->eye.translation();
  // At least 1, because the palm width is divided by it below.
  const float frame_width = static_cast<float>(std::max(tracked->frame_width, 1u));
  for (const hand_detection::HandDetection& hand : tracked->hands) {
    const engine::Color color = hand_color(hand.handedness);
    const auto placed = data::project_hand_landmarks(hand, scene->view, eye, scene->panels);
    for (const auto& [from, to] : kBones) {
      if (placed[from] && placed[to]) gizmos->line(*placed[from], *placed[to], color);
    }
    // The palm as a share of the picture's width: 128 pixels of 1280 give 0.1. A hand without a
    // measurable palm gets the floor of 0.01 and still shows.
    const float size = std::max(static_cast<float>(palm_width(hand)) / frame_width, 0.01f);
    for (const std::optional<glm::vec3>& point : placed) {
      if (!point) continue;
      // Growing with the distance keeps a sphere about equally large to the eye at any depth. A
      // size of 0.1 at distance 2 gives a radius of 0.007.
      const float radius = size * 0.035f * std::max(glm::distance(eye, *point), 0.1f);
      gizmos->sphere(*point, radius, color, 32);
    }
  }
}

}  // namespace orvale::plugins::hand_tracking
