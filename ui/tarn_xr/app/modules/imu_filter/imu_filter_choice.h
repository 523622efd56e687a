#pragma once

// The head-tracking filter as the page edits it: the chosen kind and one value per parameter of
// every kind, so switching kinds loses nothing. Pure; the page state stores and sends the result.

#include <optional>

#include "app/models/stored_records.h"

namespace tarn::app {

enum class FilterKind { plain, madgwick, mahony, fusionAhrs };

// One value per parameter; the defaults are also what Reset gives.
struct ImuFilterValues {
  float gain = 0.5F;
  float gyroscope_range = 0.0F;
  float acceleration_rejection = 10.0F;
  float magnetic_rejection = 20.0F;
  double beta = 0.025;
  double kp = 0.5;
  double ki = 0.0;
  bool operator==(const ImuFilterValues&) const = default;
};

struct ImuFilterChoice {
  FilterKind kind = FilterKind::fusionAhrs;
  ImuFilterValues values;
  bool operator==(const ImuFilterChoice&) const = default;
};

// The slider ranges of the page, inclusive.
struct ParameterRange {
  double minimum;
  double maximum;
};
inline constexpr ParameterRange kGainRange{0.1, 1.0};
inline constexpr ParameterRange kGyroscopeRange{0.0, 2000.0};
inline constexpr ParameterRange kRejectionRange{0.0, 90.0};
inline constexpr ParameterRange kBetaRange{0.01, 0.2};
inline constexpr ParameterRange kKpRange{0.1, 2.0};
inline constexpr ParameterRange kKiRange{0.0, 0.2};

// What the page opens with: the stored filter's kind and its values clamped to the slider ranges
// (the other kinds keep their defaults); without one, Fusion AHRS with the defaults.
ImuFilterChoice choice_from_stored(const std::optional<ImuFilterType>& stored);

// The filter of the chosen kind, as stored and sent.
ImuFilterType filter_of(const ImuFilterChoice& choice);

// The kind's parameters back to their defaults; the other kinds' values stay.
ImuFilterValues reset_kind(ImuFilterValues values, FilterKind kind);

}  // namespace tarn::app
