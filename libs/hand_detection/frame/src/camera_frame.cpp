/*
 * Adjusts, copies and converts camera frames. The adjusting copy is a plain copy followed by
 * adjust_brightness on the destination, so the source stays unchanged. Each byte goes through
 * adjusted_byte, row padding included, unless the settings amount to no change.
 */
#include "hand_detection/camera_frame.h"

#include <cmath>
#include <limits>

namespace hand_detection {
namespace {

// NaN compares false, so a NaN scale or bias is no identity and goes on to turn the bytes to 0.
bool is_identity(float scale, float bias) {
  constexpr float epsilon = std::numeric_limits<float>::epsilon();
  return std::fabs(scale - 1.0f) < epsilon && std::fabs(bias) < epsilon;
}

std::uint8_t adjusted_byte(std::uint8_t value, float scale, float bias) {
  // Built with -ffp-contract=off: the product and the sum round to f32 apart.
  const float product = static_cast<float>(value) * scale;
  // 10 * 1.25 = 12.5 becomes 13. Both clamps come before the cast, since converting a float
  // outside the byte range is undefined.
  const float result = std::round(product + bias);
  if (!(result > 0.0f)) return 0;  // negative or NaN
  if (result > 255.0f) return 255;
  return static_cast<std::uint8_t>(result);
}

}  // namespace

void adjust_brightness(CameraFrame& frame, float scale, float bias) {
  if (is_identity(scale, bias)) return;
  for (auto& byte : frame.pixels)
    byte = adjusted_byte(byte, scale, bias);
}

// The frames must be two different objects, as assign may not read from the vector it fills.
void copy_frame(CameraFrame& destination, const CameraFrame& source) {
  destination.stride = source.stride;
  destination.height = source.height;
  destination.width = source.width;
  destination.channels = source.channels;
  // assign() keeps the capacity when it is large enough.
  destination.pixels.assign(source.pixels.begin(), source.pixels.end());
}

void copy_frame_adjusted(CameraFrame& destination, const CameraFrame& source, float scale,
                         float bias) {
  copy_frame(destination, source);
  if (!destination.pixels.empty()) adjust_brightness(destination, scale, bias);
}

std::vector<std::uint8_t> frame_to_rgba(const CameraFrame& frame) {
  std::vector<std::uint8_t> rgba;
  if (frame.width <= 0 || frame.height <= 0) return rgba;
  const auto width = static_cast<std::size_t>(frame.width);
  const auto height = static_cast<std::size_t>(frame.height);
  rgba.reserve(width * height * 4);
  for (std::size_t row = 0; row < height; ++row) {
    const std::size_t start = row * frame.stride;
    // The first test keeps the subtraction from wrapping. With width 2, stride 8 and 11 bytes, row
    // 1 starts at 8 and has 3 of its 6 bytes, so it is dropped; later rows start no earlier, so
    // the loop ends.
    if (start > frame.pixels.size() || frame.pixels.size() - start < 3 * width) break;
    const std::uint8_t* pixel = frame.pixels.data() + start;
    for (std::size_t column = 0; column < width; ++column, pixel += 3) {
      rgba.insert(rgba.end(), {pixel[2], pixel[1], pixel[0], 255});
    }
  }
  return rgba;
}

}  // namespace hand_detection
