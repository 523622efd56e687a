#pragma once

// Real photographs of hands as a camera's frames: fingerpose's assets (MIT), found in the folder
// HAND_PHOTOGRAPHS names. The first frame of fingers-lq.gif is a man holding up a thumbs-up at a
// webcam (320 x 240); nocurl.jpg a hand pointing its index finger up.

#include <gtest/gtest.h>
#include <stb/stb_image.h>

#include <memory>
#include <string>
#include <vector>

#include "hand_detection/camera_frame.h"

namespace orvale::testing {

// The photograph as a BGR camera frame; empty (and a test failure) when it cannot be read.
inline hand_detection::CameraFrame hand_photograph(const std::string& name) {
  const std::string path = std::string(HAND_PHOTOGRAPHS) + "/" + name;
  int width = 0, height = 0, channels = 0;
  const std::unique_ptr<stbi_uc, decltype(&stbi_image_free)> rgb(
      stbi_load(path.c_str(), &width, &height, &channels, 3), &stbi_image_free);
  EXPECT_TRUE(rgb) << path;
  if (!rgb) return {};
  hand_detection::CameraFrame frame{
      .pixels = std::vector<std::uint8_t>(static_cast<std::size_t>(width) * height * 3),
      .stride = static_cast<std::size_t>(width) * 3,
      .height = height,
      .width = width,
      .channels = 3};
  for (std::size_t i = 0; i < frame.pixels.size(); i += 3) {
    frame.pixels[i] = rgb.get()[i + 2];
    frame.pixels[i + 1] = rgb.get()[i + 1];
    frame.pixels[i + 2] = rgb.get()[i];
  }
  return frame;
}

}  // namespace orvale::testing
