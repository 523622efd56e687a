#pragma once

namespace ar_bridge::ahrs {

// Why an attitude filter could not use a sample.
enum class AhrsError {
  AccelerometerNormZero,
  MagnetometerNormZero,
};

}  // namespace ar_bridge::ahrs
