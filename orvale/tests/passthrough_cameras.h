/*
 * Builds small BGR pictures in memory, wraps one in a scripted camera backend and drives an app
 * until a condition holds. The pictures have unpadded rows, so the stride is three times the
 * width. A test hands a picture to the backend, gives the backend to the plugin under test, and
 * then runs updates until the camera thread's work shows in the app.
 */
#pragma once

// Scripted cameras for the passthrough tests and waiting on the frame loop.

#include <chrono>
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "engine/app.h"
#include "hand_detection/camera_frame.h"
#include "hand_detection_testing/scripted_camera_backend.h"

namespace orvale::testing {

using Bgr = std::array<std::uint8_t, 3>;

// Blue, green, red bytes; four quadrants: red top-left, green top-right, blue bottom-left, yellow
// bottom-right.
inline hand_detection::CameraFrame quadrant_frame(std::int32_t width, std::int32_t height) {
  hand_detection::CameraFrame frame{.pixels = {},
                                    .stride = 3 * static_cast<std::size_t>(width),
                                    .height = height,
                                    .width = width,
                                    .channels = 3};
  frame.pixels.resize(frame.stride * static_cast<std::size_t>(height));
  for (std::int32_t y = 0; y < height; ++y) {
    for (std::int32_t x = 0; x < width; ++x) {
      // Integer halves: at 1280x720 the right side starts at x = 640 and the lower side at y =
      // 360.
      const bool right = x >= width / 2;
      const bool bottom = y >= height / 2;
      // Bytes run blue, green, red, so {0, 0, 255} is red and {0, 255, 255} is yellow.
      const Bgr pixel = !bottom ? (right ? Bgr{0, 255, 0} : Bgr{0, 0, 255})
                                : (right ? Bgr{0, 255, 255} : Bgr{255, 0, 0});
      std::ranges::copy(
          pixel, frame.pixels.begin() + static_cast<std::ptrdiff_t>(y * frame.stride + 3 * x));
    }
  }
  return frame;
}

inline hand_detection::CameraFrame solid_frame(std::int32_t width, std::int32_t height, Bgr bgr) {
  hand_detection::CameraFrame frame{.pixels = {},
                                    .stride = 3 * static_cast<std::size_t>(width),
                                    .height = height,
                                    .width = width,
                                    .channels = 3};
  // Appending pixel after pixel fills the picture only because the stride leaves no padding
  // between rows.
  for (std::int32_t i = 0; i < width * height; ++i)
    frame.pixels.insert(frame.pixels.end(), bgr.begin(), bgr.end());
  return frame;
}

// Updates until `done` holds, with a deadline for a loaded machine.
template <class Done>
bool updates_until(engine::App& app, Done done) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (std::chrono::steady_clock::now() < deadline) {
    // The update comes before the check, so the app advances at least once even if the condition
    // already holds.
    app.update();
    if (done()) return true;
  }
  return false;
}

// One camera, "USB Camera" at /dev/video0, showing `picture`.
inline std::shared_ptr<hand_detection::testing::ScriptedCameraBackend> usb_camera(
    hand_detection::CameraFrame picture) {
  return std::make_shared<hand_detection::testing::ScriptedCameraBackend>(
      std::vector<hand_detection::testing::ScriptedCamera>{
          {.name = "USB Camera", .path = "/dev/video0", .picture = std::move(picture)}});
}

}  // namespace orvale::testing
