/*
 * Translates between the stored filter, which holds the parameters of one kind only, and the
 * page's choice, which holds those of every kind. choice_from_stored() clamps what it reads and
 * leaves the other kinds at their defaults; filter_of() goes the other way and drops the values of
 * the kinds not chosen.
 */
#include "app/modules/imu_filter/imu_filter_choice.h"

#include <algorithm>
#include <cmath>

namespace tarn::app {

namespace {

// A value that is not a number opens at the range's lower end.
template <class T>
T clamped(T value, ParameterRange range) {
  // Has to come before the clamp: comparisons with NaN are false, so std::clamp would hand the NaN
  // back.
  if (std::isnan(value)) return static_cast<T>(range.minimum);
  // The bounds are cast to T so that floats are compared with floats. A stored beta of 0.5 opens
  // as 0.2, a gain of 0.05 as 0.1.
  return std::clamp(value, static_cast<T>(range.minimum), static_cast<T>(range.maximum));
}

}  // namespace

ImuFilterChoice choice_from_stored(const std::optional<ImuFilterType>& stored) {
  ImuFilterChoice choice;
  if (!stored) return choice;
  ImuFilterValues& v = choice.values;
  if (std::holds_alternative<imu_filter::Plain>(*stored)) {
    choice.kind = FilterKind::plain;
  } else if (const auto* madgwick = std::get_if<imu_filter::Madgwick>(&*stored)) {
    choice.kind = FilterKind::madgwick;
    v.beta = clamped(madgwick->beta, kBetaRange);
  } else if (const auto* mahony = std::get_if<imu_filter::Mahony>(&*stored)) {
    choice.kind = FilterKind::mahony;
    v.kp = clamped(mahony->kp, kKpRange);
    v.ki = clamped(mahony->ki, kKiRange);
  } else if (const auto* fusion = std::get_if<imu_filter::FusionAhrs>(&*stored)) {
    // The kind needs no assignment here, as a fresh choice already has fusionAhrs.
    v.gain = clamped(fusion->gain, kGainRange);
    v.gyroscope_range = clamped(fusion->gyroscope_range, kGyroscopeRange);
    v.acceleration_rejection = clamped(fusion->acceleration_rejection, kRejectionRange);
    v.magnetic_rejection = clamped(fusion->magnetic_rejection, kRejectionRange);
  }
  return choice;
}

ImuFilterType filter_of(const ImuFilterChoice& choice) {
  const ImuFilterValues& v = choice.values;
  switch (choice.kind) {
    case FilterKind::plain:
      return imu_filter::Plain{};
    case FilterKind::madgwick:
      return imu_filter::Madgwick{v.beta};
    case FilterKind::mahony:
      return imu_filter::Mahony{v.kp, v.ki};
    case FilterKind::fusionAhrs:
      // Leaves the switch for the return below, which gives the function a result on every path.
      break;
  }
  return imu_filter::FusionAhrs{v.gain, v.gyroscope_range, v.acceleration_rejection,
                                v.magnetic_rejection};
}

// Works on its own copy, so the caller has to store the result. With kp at 1.5 and beta at 0.1,
// resetting mahony returns kp 0.5 and beta still 0.1.
ImuFilterValues reset_kind(ImuFilterValues values, FilterKind kind) {
  const ImuFilterValues defaults;
  switch (kind) {
    case FilterKind::plain:
      break;
    case FilterKind::madgwick:
      values.beta = defaults.beta;
      break;
    case FilterKind::mahony:
      values.kp = defaults.kp;
      values.ki = defaults.ki;
      break;
    case FilterKind::fusionAhrs:
      values.gain = defaults.gain;
      values.gyroscope_range = defaults.gyroscope_range;
      values.acceleration_rejection = defaults.acceleration_rejection;
      values.magnetic_rejection = defaults.magnetic_rejection;
      break;
  }
  return values;
}

}  // namespace tarn::app
