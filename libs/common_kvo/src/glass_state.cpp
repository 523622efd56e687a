/*
 * Routes head angles to output axes by the state's axis pairs, then applies the output axis's own
 * sensitivity and inversion.
 */
#include "common_kvo/glass_state.h"

#include <string_view>

namespace common_kvo {
namespace {

float source_value(std::string_view source, const ar_driver_utils::YawPitchRoll& input) {
  if (source == "pitch") return input.pitch;
  if (source == "roll") return input.roll;
  // Any other name, even "Roll" with a capital, reads yaw.
  return input.yaw;
}

float routed_axis(const GlassStatePersistent& state, std::string_view axis, float sensitivity,
                  bool invert, const ar_driver_utils::YawPitchRoll& input) {
  // An axis without a pair feeds itself; otherwise the first matching pair wins.
  std::string_view source = axis;
  for (const auto& [output, from] : state.axis_pairs) {
    if (output == axis) {
      source = from;
      break;
    }
  }
  const float value = source_value(source, input);
  return sensitivity * (invert ? -value : value);
}

}  // namespace

std::vector<AxisPair> default_axis_pairs() {
  return {{"yaw", "yaw"}, {"pitch", "pitch"}, {"roll", "roll"}};
}

void ensure_default_axis_pairs(GlassStatePersistent& state) {
  // A partial list stays as it is, since unpaired axes already feed themselves.
  if (state.axis_pairs.empty()) state.axis_pairs = default_axis_pairs();
}

void reset_glass_state_keep_name(GlassStatePersistent& state) {
  // The new state is complete, with the name moved into it, before the assignment overwrites the
  // old one.
  state = GlassStatePersistent{.name = std::move(state.name)};
}

ar_driver_utils::YawPitchRoll axis_sensitivity_by_pairs(
    const GlassStatePersistent& state, const ar_driver_utils::YawPitchRoll& input) {
  return {routed_axis(state, "yaw", state.yaw_sensitivity, state.invert_yaw, input),
          routed_axis(state, "pitch", state.pitch_sensitivity, state.invert_pitch, input),
          routed_axis(state, "roll", state.roll_sensitivity, state.invert_roll, input)};
}

}  // namespace common_kvo
