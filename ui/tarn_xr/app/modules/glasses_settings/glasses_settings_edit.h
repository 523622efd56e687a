#pragma once

// The edits of the glasses settings panel on the engine's head-tracking state, the engine's
// reports applied over what the panel shows, and the geometry of the axis pairing's wires. Pure;
// the panel's state sends what these build.

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "native_wire/glasses.h"

namespace tarn::app {

// The rotation axes, in the order of both columns of the axis pairing.
inline constexpr std::array<std::string_view, 3> kAxes{"yaw", "pitch", "roll"};

enum class SensitivityAxis { yaw, pitch, roll, all };

// The axis named "yaw", "pitch", "roll" or "all"; none for any other name.
std::optional<SensitivityAxis> sensitivity_axis(std::string_view name);

// One axis's sensitivity; "all" sets the glasses sensitivity and the three axes together.
native::GlassStatePersistent with_sensitivity(native::GlassStatePersistent state,
                                              SensitivityAxis axis, double value);
// One axis's invert flag; "all" has none and leaves the state.
native::GlassStatePersistent with_inverted(native::GlassStatePersistent state, SensitivityAxis axis,
                                           bool inverted);
// The first pair of the camera axis becomes (camera, glasses); without one the pair is added.
native::GlassStatePersistent with_axis_pair(native::GlassStatePersistent state,
                                            const std::string& camera, const std::string& glasses);

// The glasses axis that drives a camera axis: its first pair's, else the axis of the same name.
std::string mapped_glasses_axis(const native::GlassStatePersistent& state,
                                const std::string& camera);

// What the panel shows: the camera's field of view and the state, once the engine reported one.
struct GlassesPanelValues {
  double camera_fov = 25.0;
  std::optional<native::GlassStatePersistent> glass_state;
};
// A report replaces each member it carries.
GlassesPanelValues with_report(GlassesPanelValues values,
                               const std::optional<native::GlassesSettingsUpdate>& report);

// One wire of the axis pairing, from the right edge of the glasses node to the left edge of the
// camera node; it leaves and enters horizontally.
struct AxisWire {
  double start_x, start_y, end_x, end_y;
  std::string glasses_axis;
  bool operator==(const AxisWire&) const = default;
};
inline constexpr double kPairingHeight = 125;
inline constexpr double kPairingGap = 45;
inline constexpr double kNodeHeight = 34;
// The wire into each camera axis (yaw, pitch, roll); none where the glasses axis is not one of
// the three, and none at all in an empty area.
std::array<std::optional<AxisWire>, 3> axis_wires(double width, double height,
                                                  const native::GlassStatePersistent& state);

}  // namespace tarn::app
