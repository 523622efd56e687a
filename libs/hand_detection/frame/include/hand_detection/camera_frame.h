#pragma once

// One camera image: 8-bit B, G, R pixels, rows a byte stride apart. Readers reuse one frame from
// read to read; other threads get copies made with copy_frame.

#include <cstddef>
#include <cstdint>
#include <vector>

namespace hand_detection {

struct CameraFrame {
  std::vector<std::uint8_t> pixels;
  std::size_t stride = 0;
  std::int32_t height = 0;
  std::int32_t width = 0;
  std::uint8_t channels = 0;
};

// Every byte becomes round(v * scale + bias) in f32, clamped to 0..255 (NaN gives 0); scale 1
// with bias 0 (within f32 epsilon) leaves the frame untouched.
void adjust_brightness(CameraFrame& frame, float scale, float bias);

// Takes the source's layout and bytes, reusing the destination's storage.
void copy_frame(CameraFrame& destination, const CameraFrame& source);

void copy_frame_adjusted(CameraFrame& destination, const CameraFrame& source, float scale,
                         float bias);

// Packed R, G, B, 255 pixels; rows past the end of the bytes are left out.
std::vector<std::uint8_t> frame_to_rgba(const CameraFrame& frame);

}  // namespace hand_detection
