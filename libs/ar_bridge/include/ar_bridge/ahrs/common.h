#pragma once

// What the attitude filters share: their error, and the test for a reading of zero length.

#include <glm/vector_relational.hpp>

namespace ar_bridge::ahrs {

// Why an attitude filter could not use a sample.
enum class AhrsError {
  AccelerometerNormZero,
  MagnetometerNormZero,
};

template <class T, glm::qualifier Q>
bool is_zero(const glm::vec<3, T, Q>& v) {
  return v.x == T(0) && v.y == T(0) && v.z == T(0);
}

}  // namespace ar_bridge::ahrs
