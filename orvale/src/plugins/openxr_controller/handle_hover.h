#pragma once

// Which part of a window control handle's bar a controller's beam points at: the bar is the
// rectangle |x| <= 0.28, |y| <= 0.05 of the handle's local plane z = 0.

#include <cstdint>
#include <optional>

#include <glm/mat4x4.hpp>

#include "engine_scene/ray.h"

namespace orvale::plugins::openxr_controller {

enum class HandlePart : std::uint8_t { Move, Rotate, Curvature, CurvatureKnob };

struct HandleHover {
  float distance = 0.0f;  // along the beam
  HandlePart part = HandlePart::Move;
  float x = 0.0f;  // across the bar, in its local frame
};

// The curvature track: centred at x = 0.115 of the bar, 0.24 long; its left end is flat (0), its
// right end half a circle (1).
inline constexpr float kTrackCenter = 0.115f;
inline constexpr float kTrackLength = 0.24f;
// The curvature a bar position stands for, clamped to 0..1.
float curvature_at(float x);
// Where the knob sits for a curvature (clamped to 0..1).
float knob_position(float curvature);

// Hits nearer than 0.05 and beams along the plane do not count.
std::optional<HandleHover> beam_handle_hover(const engine::Ray3d& beam,
                                             const glm::mat4& world_from_handle);

}  // namespace orvale::plugins::openxr_controller
