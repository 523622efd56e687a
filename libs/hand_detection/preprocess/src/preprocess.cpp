/*
 * Turns camera pixels into letterboxed pictures, rotated crops and float tensors. fit_resize
 * checks the frame, packs its rows, has resample filter first along the rows and then across them
 * with fixed-point weights, and centres the result on black. rotated_crop skips that path and
 * samples the source directly through the inverted transform. Both return references into the
 * workspace, so the next call of the same function on that workspace overwrites the earlier
 * result. image_to_tensor needs no workspace and writes to the caller's buffer.
 */
#include "hand_detection/preprocess.h"

#include <tbb/blocked_range.h>
#include <tbb/parallel_for.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>

namespace hand_detection {
namespace {

// 22 fractional bits leave 8 for the byte and 2 spare in a signed 32-bit sum: 255 * 2^22 is about
// 1.07e9, half of what fits.
constexpr int kPrecisionBits = 32 - 8 - 2;
constexpr float kByteToUnit = std::bit_cast<float>(0x3B808081u);  // the f32 nearest 1/255

std::unexpected<std::string> invalid_dimensions() {
  return std::unexpected(std::string("resize: invalid dimensions"));
}

double triangle(double x) {
  x = std::fabs(x);
  return x < 1.0 ? 1.0 - x : 0.0;
}

// Pillow's coefficient table for one axis, in fixed point.
void prepare_axis(ResampleAxis& axis, std::int32_t in_size, std::int32_t out_size) {
  // Source pixels per output pixel. Only a reduction widens the filter; an enlargement keeps a
  // support of 1. For 1280 to 192 the scale is 6.67, so there are 7 * 2 + 1 = 15 taps.
  const double scale = static_cast<double>(in_size) / out_size;
  const double filter_scale = std::max(scale, 1.0);
  const double support = filter_scale;  // the triangle's support is 1
  axis.taps = static_cast<std::int32_t>(std::ceil(support)) * 2 + 1;
  axis.first.resize(static_cast<std::size_t>(out_size));
  axis.count.resize(static_cast<std::size_t>(out_size));
  // Clears what an earlier call with other sizes left in the workspace; slots past an output's
  // count stay zero.
  axis.weights.assign(static_cast<std::size_t>(out_size) * axis.taps, 0);
  std::vector<double>& kernel = axis.kernel;
  kernel.resize(static_cast<std::size_t>(axis.taps));
  for (std::int32_t i = 0; i < out_size; ++i) {
    // Example for 4 pixels to 2, output 0: the centre is 1.0 and the support 2, so source pixels 0
    // to 2 take part with kernel values 0.75, 0.75 and 0.25. The window is cut off at the image's
    // edge.
    const double center = (i + 0.5) * scale;
    const auto first = std::max(static_cast<std::int32_t>(center - support + 0.5), 0);
    const auto last = std::min(static_cast<std::int32_t>(center + support + 0.5), in_size);
    const std::int32_t count = std::min(last - first, axis.taps);
    double sum = 0.0;
    for (std::int32_t k = 0; k < count; ++k) {
      kernel[k] = triangle((k + first - center + 0.5) / filter_scale);
      sum += kernel[k];
    }
    std::int32_t* weights = axis.weights.data() + static_cast<std::size_t>(i) * axis.taps;
    for (std::int32_t k = 0; k < count; ++k) {
      // Dividing by the sum keeps the brightness where the edge cuts the window: 0.75 / 1.75
      // becomes 1797559 in fixed point. The cast truncates, so the added half rounds to nearest.
      const double w = (sum != 0.0 ? kernel[k] / sum : kernel[k]) * (1 << kPrecisionBits);
      weights[k] = static_cast<std::int32_t>(w < 0 ? w - 0.5 : w + 0.5);
    }
    axis.first[i] = first;
    axis.count[i] = count;
  }
}

// Expects a sum that already includes one half in fixed point, since the shift alone rounds down.
// The clamp keeps small weight errors from wrapping the byte.
std::uint8_t fixed_to_byte(std::int32_t sum) {
  return static_cast<std::uint8_t>(std::clamp(sum >> kPrecisionBits, 0, 255));
}

// Filters rows first_row up to but not including end_row. It writes only those rows of dst and
// only reads the axis, so disjoint ranges can run at the same time.
void resample_columns_of_rows(const ResampleAxis& axis, const std::uint8_t* src,
                              std::int32_t src_width, std::uint8_t* dst, std::int32_t dst_width,
                              std::int32_t first_row, std::int32_t end_row) {
  const std::size_t src_row = static_cast<std::size_t>(src_width) * 3;
  const std::size_t dst_row = static_cast<std::size_t>(dst_width) * 3;
  for (std::int32_t y = first_row; y < end_row; ++y) {
    const std::uint8_t* in = src + y * src_row;
    std::uint8_t* out = dst + y * dst_row;
    for (std::int32_t x = 0; x < dst_width; ++x) {
      const std::int32_t* weights = axis.weights.data() + static_cast<std::size_t>(x) * axis.taps;
      const std::uint8_t* p = in + static_cast<std::size_t>(axis.first[x]) * 3;
      // Starting at one half in fixed point makes the final shift round to nearest.
      std::int32_t s0 = 1 << (kPrecisionBits - 1), s1 = s0, s2 = s0;
      for (std::int32_t k = 0; k < axis.count[x]; ++k, p += 3) {
        s0 += p[0] * weights[k];
        s1 += p[1] * weights[k];
        s2 += p[2] * weights[k];
      }
      out[x * 3] = fixed_to_byte(s0);
      out[x * 3 + 1] = fixed_to_byte(s1);
      out[x * 3 + 2] = fixed_to_byte(s2);
    }
  }
}

// Within each row, rows in parallel (the bulk of a downscale's work). Weights are non-negative
// and sum to about 2^22, so sums of bytes stay below 2^31.
void resample_columns(const ResampleAxis& axis, const std::uint8_t* src, std::int32_t src_width,
                      std::uint8_t* dst, std::int32_t dst_width, std::int32_t height) {
  // Ranges of 16 rows or fewer are not split further, which keeps the tasks' overhead small. The
  // captures by reference hold because parallel_for returns only when all rows are done.
  tbb::parallel_for(tbb::blocked_range<std::int32_t>(0, height, 16),
                    [&](const tbb::blocked_range<std::int32_t>& rows) {
                      resample_columns_of_rows(axis, src, src_width, dst, dst_width, rows.begin(),
                                               rows.end());
                    });
}

// Across rows, a whole row at a time.
void resample_rows(const ResampleAxis& axis, const std::uint8_t* src, std::int32_t width,
                   std::uint8_t* dst, std::int32_t dst_height, std::vector<std::int32_t>& sums) {
  const std::size_t row = static_cast<std::size_t>(width) * 3;
  sums.resize(row);
  for (std::int32_t y = 0; y < dst_height; ++y) {
    // The accumulators are shared by all output rows, so each row must start again from the
    // rounding half.
    std::ranges::fill(sums, 1 << (kPrecisionBits - 1));
    const std::int32_t* weights = axis.weights.data() + static_cast<std::size_t>(y) * axis.taps;
    // Adds one weighted source row after another, which walks memory in order instead of jumping a
    // row for each tap.
    for (std::int32_t k = 0; k < axis.count[y]; ++k) {
      const std::uint8_t* in = src + static_cast<std::size_t>(axis.first[y] + k) * row;
      const std::int32_t w = weights[k];
      for (std::size_t i = 0; i < row; ++i)
        sums[i] += in[i] * w;
    }
    std::uint8_t* out = dst + y * row;
    for (std::size_t i = 0; i < row; ++i)
      out[i] = fixed_to_byte(sums[i]);
  }
}

// Resizing keeps the old bytes when the buffer is reused, so callers must clear or overwrite every
// pixel afterwards.
void shape_image(CameraFrame& image, std::int32_t width, std::int32_t height) {
  image.width = width;
  image.height = height;
  image.stride = static_cast<std::size_t>(width) * 3;
  image.channels = 3;
  image.pixels.resize(image.stride * static_cast<std::size_t>(height));
}

}  // namespace

bool frame_layout_valid(const CameraFrame& frame) {
  if (frame.width <= 0 || frame.height <= 0) return false;
  const auto row = static_cast<std::size_t>(frame.width) * 3;
  if (frame.stride < row) return false;
  std::size_t needed = 0;
  // The last row needs only its width * 3 bytes, not a full stride: 10 x 10 with a stride of 35
  // needs 9 * 35 + 30 = 345. An overflowing product or sum is refused, as a wrapped value could
  // pass the size check.
  if (__builtin_mul_overflow(frame.stride, static_cast<std::size_t>(frame.height) - 1, &needed) ||
      __builtin_add_overflow(needed, row, &needed))
    return false;
  return frame.pixels.size() >= needed;
}

// All sizes must be positive, and src must hold width * height * 3 bytes. src must not view dst,
// since resizing dst may move its storage.
void resample(Preprocessor& workspace, std::span<const std::uint8_t> src, std::int32_t width,
              std::int32_t height, std::int32_t dst_width, std::int32_t dst_height,
              std::vector<std::uint8_t>& dst) {
  dst.resize(static_cast<std::size_t>(dst_width) * dst_height * 3);
  const std::uint8_t* rows_in = src.data();
  if (dst_width != width) {
    prepare_axis(workspace.columns, width, dst_width);
    // With the height unchanged, this pass is the last and writes straight to dst. Otherwise its
    // output still has the source's height and goes to the intermediate buffer that the second
    // pass reads.
    std::vector<std::uint8_t>& out = dst_height != height ? workspace.horizontal : dst;
    out.resize(static_cast<std::size_t>(dst_width) * height * 3);
    resample_columns(workspace.columns, src.data(), width, out.data(), dst_width, height);
    rows_in = out.data();
  }
  if (dst_height != height) {
    prepare_axis(workspace.rows, height, dst_height);
    resample_rows(workspace.rows, rows_in, dst_width, dst.data(), dst_height, workspace.row_sums);
  } else if (dst_width == width) {
    std::memcpy(dst.data(), src.data(), dst.size());
  }
}

std::expected<FitResult, std::string> fit_resize(Preprocessor& workspace, const CameraFrame& source,
                                                 std::int32_t target_width,
                                                 std::int32_t target_height) {
  if (source.pixels.empty() || !frame_layout_valid(source) || target_width <= 0 ||
      target_height <= 0)
    return invalid_dimensions();
  const std::int32_t cols = source.width, rows = source.height;
  // The tighter side decides: 1280 x 720 into 192 x 192 gives min(0.15, 0.267) = 0.15 and a
  // picture of 192 x 108.
  const double scale = std::fmin(static_cast<double>(target_width) / cols,
                                 static_cast<double>(target_height) / rows);
  const auto new_height = static_cast<std::int32_t>(scale * rows);
  const auto new_width = static_cast<std::int32_t>(scale * cols);
  // A very thin frame can truncate to nothing: 1000 x 1 into 192 x 192 has a scale of 0.192 and a
  // height of 0.
  if (new_height < 1 || new_width < 1) return invalid_dimensions();

  const std::size_t row_bytes = static_cast<std::size_t>(cols) * 3;
  workspace.source_copy.resize(row_bytes * static_cast<std::size_t>(rows));
  // resample expects rows without padding. A padded frame is copied row by row, which also avoids
  // reading padding that its last row may lack.
  if (source.stride == row_bytes) {
    std::memcpy(workspace.source_copy.data(), source.pixels.data(), workspace.source_copy.size());
  } else {
    for (std::int32_t r = 0; r < rows; ++r)
      std::memcpy(workspace.source_copy.data() + r * row_bytes,
                  source.pixels.data() + r * source.stride, row_bytes);
  }
  resample(workspace, workspace.source_copy, cols, rows, new_width, new_height,
           workspace.resized_pixels);
  shape_image(workspace.resized, new_width, new_height);
  std::ranges::copy(workspace.resized_pixels, workspace.resized.pixels.begin());

  const std::int32_t left = (target_width - new_width) / 2;
  const std::int32_t top = (target_height - new_height) / 2;
  CameraFrame& out = workspace.letterboxed;
  shape_image(out, target_width, target_height);
  // The buffer may still hold the previous picture, so the bars have to be blacked out each time.
  std::ranges::fill(out.pixels, 0);
  const std::size_t resized_row = static_cast<std::size_t>(new_width) * 3;
  for (std::int32_t r = 0; r < new_height; ++r)
    std::memcpy(out.pixels.data() + (r + top) * out.stride + left * 3,
                workspace.resized.pixels.data() + r * resized_row, resized_row);
  return FitResult{workspace.letterboxed, workspace.resized};
}

const CameraFrame& rotated_crop(Preprocessor& workspace, const CameraFrame& source,
                                std::int32_t out_width, std::int32_t out_height, float a, float b,
                                float tx, float ty) {
  CameraFrame& crop = workspace.crop;
  // Negative sizes become 0, which gives an empty crop instead of a huge allocation.
  shape_image(crop, std::max(out_width, 0), std::max(out_height, 0));
  std::ranges::fill(crop.pixels, 0);
  if (crop.pixels.empty() || !frame_layout_valid(source)) return crop;

  // Inverts the transform, so that each crop pixel looks up its source point: the inverse of (a,
  // b; -b, a) is its transpose over a^2 + b^2. With a and b both 0 the coefficients turn into NaN
  // and the crop stays black.
  const float r = 1.0f / (a * a + b * b);
  const float ia = a * r;
  const float ib = -(b * r);
  const float ic = -(tx * ia + ty * ib);
  const float id = -(ty * ia - tx * ib);
  // Sampling also reads the pixel to the right and the one below, so the last usable corner is at
  // size - 2. A source one pixel wide or high gives a limit of -1 and a black crop.
  const auto max_x = static_cast<float>(source.width - 2);
  const auto max_y = static_cast<float>(source.height - 2);
  const std::uint8_t* src = source.pixels.data();
  const std::size_t stride = source.stride;
  const auto crop_row = [&](std::int32_t y) {
    std::uint8_t* row = crop.pixels.data() + y * crop.stride;
    const auto v = static_cast<float>(y);
    for (std::int32_t x = 0; x < crop.width; ++x) {
      const auto u = static_cast<float>(x);
      const float sx = ia * u + ib * v + ic;
      const float sy = ia * v - ib * u + id;
      // Must come before the casts to std::size_t below, which are undefined for negative or NaN
      // values.
      if (!(sx >= 0.0f && sy >= 0.0f && sx <= max_x && sy <= max_y)) continue;  // NaN too
      const float x0 = std::floor(sx), y0 = std::floor(sy);
      // The fractions weight the neighbours: sx = 3.25 takes 0.75 of column 3 and 0.25 of column
      // 4.
      const float fx = sx - x0, fy = sy - y0;
      const std::uint8_t* p00 =
          src + static_cast<std::size_t>(y0) * stride + static_cast<std::size_t>(x0) * 3;
      const std::uint8_t* p10 = p00 + stride;
      for (int c = 0; c < 3; ++c) {
        const float top = (1.0f - fx) * p00[c] + fx * p00[c + 3];
        const float bottom = (1.0f - fx) * p10[c] + fx * p10[c + 3];
        const float value = std::round((1.0f - fy) * top + fy * bottom);
        row[x * 3 + c] = static_cast<std::uint8_t>(std::clamp(value, 0.0f, 255.0f));
      }
    }
  };
  // Each task writes only its own crop rows and reads the source, so no locking is needed.
  tbb::parallel_for(tbb::blocked_range<std::int32_t>(0, crop.height),
                    [&](const tbb::blocked_range<std::int32_t>& rows) {
                      for (std::int32_t y = rows.begin(); y != rows.end(); ++y)
                        crop_row(y);
                    });
  return crop;
}

std::expected<void, std::string> image_to_tensor(const CameraFrame& image, std::span<float> out) {
  const bool empty = image.width <= 0 || image.height <= 0;
  const std::size_t cols = empty ? 0 : static_cast<std::size_t>(image.width);
  const std::size_t rows = empty ? 0 : static_cast<std::size_t>(image.height);
  // Checked before the first write, so `out` is untouched on failure. An empty image succeeds with
  // an empty `out`.
  if (out.size() != rows * cols * 3 || (!empty && !frame_layout_valid(image)))
    return std::unexpected(std::string("tensor buffer length mismatch"));
  float* value = out.data();
  for (std::size_t r = 0; r < rows; ++r) {
    const std::uint8_t* pixel = image.pixels.data() + r * image.stride;
    for (std::size_t c = 0; c < cols; ++c, pixel += 3) {
      *value++ = static_cast<float>(pixel[2]) * kByteToUnit;
      *value++ = static_cast<float>(pixel[1]) * kByteToUnit;
      *value++ = static_cast<float>(pixel[0]) * kByteToUnit;
    }
  }
  return {};
}

}  // namespace hand_detection
