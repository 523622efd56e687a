/*
 * Decodes an image file with stb_image and copies it into a frame without row padding, exchanging
 * the first and third byte of each pixel; a failed decode returns stb's reason as the error.
 */
#include "image_file.h"

#include <stb/stb_image.h>

#include <memory>

namespace hand_detect {

std::expected<hand_detection::CameraFrame, std::string> read_image(
    const std::filesystem::path& path) {
  int width = 0, height = 0, channels = 0;
  // Asking for 3 channels makes stb convert grey or alpha images, so `channels`, the file's own
  // count, is not needed afterwards.
  const std::unique_ptr<stbi_uc, decltype(&stbi_image_free)> rgb(
      stbi_load(path.c_str(), &width, &height, &channels, 3), &stbi_image_free);
  if (!rgb) {
    return std::unexpected("cannot read the image " + path.string() + ": " + stbi_failure_reason());
  }
  hand_detection::CameraFrame frame;
  frame.width = width;
  frame.height = height;
  frame.stride = static_cast<std::size_t>(width) * 3;
  frame.channels = 3;
  frame.pixels.resize(frame.stride * static_cast<std::size_t>(height));
  for (std::size_t i = 0; i < frame.pixels.size(); i += 3) {
    frame.pixels[i] = rgb.get()[i + 2];
    frame.pixels[i + 1] = rgb.get()[i + 1];
    frame.pixels[i + 2] = rgb.get()[i];
  }
  return frame;
}

}  // namespace hand_detect
