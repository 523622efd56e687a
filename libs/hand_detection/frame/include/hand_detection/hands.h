#pragma once

// The hands found in one camera frame, as the detector returns them.

#include <cstdint>
#include <optional>
#include <vector>

namespace hand_detection {

inline constexpr std::uint8_t kHandednessUnknown = 2;

struct HandLandmark {
  std::uint64_t index = 0;  // 0 is the wrist
  double x = 0;             // frame pixels
  double y = 0;
  double z = 0;         // the network's depth, unscaled
  double presence = 0;  // the hand's presence, the same in all its landmarks
};

struct HandDetection {
  std::optional<double> roi_rotation;  // radians in [-pi, pi), 0 pointing up
  std::optional<double> roi_center_x;  // frame pixels
  std::optional<double> roi_center_y;
  std::optional<double> roi_size;  // side of the square region, unrounded
  std::vector<HandLandmark> landmarks;
  // The axis-aligned square of roi_size around the centre, clamped to the frame.
  double box_x1 = 0, box_y1 = 0, box_x2 = 0, box_y2 = 0;
  double score = 0;  // palm score
  std::int32_t frame_width = 0;
  std::int32_t frame_height = 0;
  std::uint8_t handedness = kHandednessUnknown;  // 0 or 1; 2 unknown
};

// The first landmark with that index, or null.
inline const HandLandmark* landmark(const HandDetection& hand, std::uint64_t index) {
  for (const HandLandmark& l : hand.landmarks)
    if (l.index == index) return &l;
  return nullptr;
}

}  // namespace hand_detection
