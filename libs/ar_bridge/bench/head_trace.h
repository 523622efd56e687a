#pragma once

// A second of a head moving at 1000 Hz (gyroscope in radians per second), so that each update of
// a filter benchmark sees fresh data.

#include <cmath>
#include <vector>

#include <glm/vec3.hpp>

namespace ar_bridge {

struct HeadTrace {
  std::vector<glm::vec3> gyroscope, accelerometer, magnetometer;
  HeadTrace() {
    for (int i = 0; i < 1000; ++i) {
      const float t = i * 0.001f;
      gyroscope.push_back({0.4f * std::sin(3 * t), 0.9f * std::cos(2 * t), 0.2f * std::sin(5 * t)});
      accelerometer.push_back({0.1f * std::sin(t), 0.05f * std::cos(t), 0.99f});
      magnetometer.push_back({0.3f * std::cos(t), 0.3f * std::sin(t), -0.4f});
    }
  }
};

}  // namespace ar_bridge
