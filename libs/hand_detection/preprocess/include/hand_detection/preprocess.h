#pragma once

// Camera frames to network input tensors: a letterboxing resize (our own two-pass triangle
// filter), a rotated crop with bilinear sampling and the B, G, R bytes to R, G, B floats in 0..1.
// Every image lives in one reusable workspace.

#include <cstdint>
#include <expected>
#include <span>
#include <string>
#include <vector>

#include "hand_detection/camera_frame.h"

namespace hand_detection {

// Per-axis contributions of a triangle-filter resize: for output i, `count[i]` weights in 22-bit
// fixed point starting at source index `first[i]`.
struct ResampleAxis {
  std::vector<std::int32_t> first;
  std::vector<std::int32_t> count;
  std::vector<std::int32_t> weights;  // `taps` per output
  std::int32_t taps = 0;
  std::vector<double> kernel;  // one output's weights before fixed point
};

// The workspace of one detector, used by one thread at a time. Every image written here has
// three channels, a stride of width * 3 and exactly width * height * 3 bytes.
struct Preprocessor {
  std::vector<std::uint8_t> source_copy;  // the source rows packed
  std::vector<std::uint8_t> horizontal;   // the first pass's output
  std::vector<std::uint8_t> resized_pixels;
  std::vector<std::int32_t> row_sums;  // the second pass's accumulators
  ResampleAxis columns;
  ResampleAxis rows;
  CameraFrame resized;
  CameraFrame letterboxed;
  CameraFrame crop;
};

// True when the frame has a positive size, rows of at least width * 3 bytes and enough bytes for
// every row it describes.
bool frame_layout_valid(const CameraFrame& frame);

// Resamples `src` (packed rows of `width` * 3 bytes) to `dst_width` x `dst_height` into `dst`,
// the way Pillow's bilinear resize does: the kernel centred on the output pixel's centre, widened
// by the reduction ratio, weights normalised; an axis of equal size is copied.
void resample(Preprocessor& workspace, std::span<const std::uint8_t> src, std::int32_t width,
              std::int32_t height, std::int32_t dst_width, std::int32_t dst_height,
              std::vector<std::uint8_t>& dst);

struct FitResult {
  const CameraFrame& letterboxed;
  const CameraFrame& resized;
};

// Scales the source uniformly into the target (sides truncated) and centres it on black, the odd
// pixel of padding right and bottom. Fails with "resize: invalid dimensions".
std::expected<FitResult, std::string> fit_resize(Preprocessor& workspace, const CameraFrame& source,
                                                 std::int32_t target_width,
                                                 std::int32_t target_height);

// Crop pixel (u, v) = (a x + b y + tx, -b x + a y + ty) of source point (x, y), sampled
// bilinearly; black where the source point leaves [0, width - 2] x [0, height - 2]. Rows run in
// parallel.
const CameraFrame& rotated_crop(Preprocessor& workspace, const CameraFrame& source,
                                std::int32_t out_width, std::int32_t out_height, float a, float b,
                                float tx, float ty);

// Rows in order, R, G, B each times the f32 nearest 1/255. Fails with
// "tensor buffer length mismatch" unless `out` holds exactly width * height * 3 values.
std::expected<void, std::string> image_to_tensor(const CameraFrame& image, std::span<float> out);

}  // namespace hand_detection
