#include "app/modules/glasses_settings/glasses_settings_edit.h"

#include <algorithm>

namespace tarn::app {

namespace {

std::optional<std::size_t> axis_position(std::string_view name) {
  const auto found = std::find(kAxes.begin(), kAxes.end(), name);
  if (found == kAxes.end()) return std::nullopt;
  return static_cast<std::size_t>(found - kAxes.begin());
}

}  // namespace

std::optional<SensitivityAxis> sensitivity_axis(std::string_view name) {
  if (name == "all") return SensitivityAxis::all;
  if (auto position = axis_position(name)) return static_cast<SensitivityAxis>(*position);
  return std::nullopt;
}

native::GlassStatePersistent with_sensitivity(native::GlassStatePersistent state,
                                              SensitivityAxis axis, double value) {
  switch (axis) {
    case SensitivityAxis::yaw:
      state.yaw_sensitivity = value;
      break;
    case SensitivityAxis::pitch:
      state.pitch_sensitivity = value;
      break;
    case SensitivityAxis::roll:
      state.roll_sensitivity = value;
      break;
    case SensitivityAxis::all:
      state.glasses_sensitivity = value;
      state.yaw_sensitivity = value;
      state.pitch_sensitivity = value;
      state.roll_sensitivity = value;
      break;
  }
  return state;
}

native::GlassStatePersistent with_inverted(native::GlassStatePersistent state, SensitivityAxis axis,
                                           bool inverted) {
  switch (axis) {
    case SensitivityAxis::yaw:
      state.invert_yaw = inverted;
      break;
    case SensitivityAxis::pitch:
      state.invert_pitch = inverted;
      break;
    case SensitivityAxis::roll:
      state.invert_roll = inverted;
      break;
    case SensitivityAxis::all:
      break;
  }
  return state;
}

native::GlassStatePersistent with_axis_pair(native::GlassStatePersistent state,
                                            const std::string& camera, const std::string& glasses) {
  std::vector<std::pair<std::string, std::string>> pairs = state.axis_pairs.items();
  const auto first = std::find_if(pairs.begin(), pairs.end(),
                                  [&](const auto& pair) { return pair.first == camera; });
  if (first != pairs.end()) {
    first->second = glasses;
  } else {
    pairs.emplace_back(camera, glasses);
  }
  state.axis_pairs = std::move(pairs);
  return state;
}

std::string mapped_glasses_axis(const native::GlassStatePersistent& state,
                                const std::string& camera) {
  for (const auto& [camera_axis, glasses_axis] : state.axis_pairs) {
    if (camera_axis == camera) return glasses_axis;
  }
  return camera;
}

GlassesPanelValues with_report(GlassesPanelValues values,
                               const std::optional<native::GlassesSettingsUpdate>& report) {
  if (!report) return values;
  if (report->camera_fov) values.camera_fov = *report->camera_fov;
  if (report->glass_state) values.glass_state = report->glass_state;
  return values;
}

std::array<std::optional<AxisWire>, 3> axis_wires(double width, double height,
                                                  const native::GlassStatePersistent& state) {
  std::array<std::optional<AxisWire>, 3> wires;
  if (width <= 0 || height <= 0) return wires;
  const double free_space = (height - 3 * kNodeHeight) / 2;
  const double start_x = (width - kPairingGap) / 2;
  auto middle_of = [&](std::size_t node) {
    return kNodeHeight / 2 + static_cast<double>(node) * (kNodeHeight + free_space);
  };
  for (std::size_t camera = 0; camera < kAxes.size(); ++camera) {
    const std::string glasses = mapped_glasses_axis(state, std::string(kAxes[camera]));
    const auto from = axis_position(glasses);
    if (!from) continue;
    wires[camera] =
        AxisWire{start_x, middle_of(*from), start_x + kPairingGap, middle_of(camera), glasses};
  }
  return wires;
}

}  // namespace tarn::app
