/*
 * Decodes both formats along the same path: find the size from the header, check it against the
 * limits, decode to floats, then convert to half floats in one shared function. OpenEXR reads
 * through an in-memory stream and reports failure by exceptions, which are turned into error texts
 * here; stb_image works on the bytes directly and reports by return value.
 */
#include "plugins/immersive_assets/environment_image.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <string_view>
#include <vector>

#include <Iex.h>
#include <ImfIO.h>
#include <ImfRgbaFile.h>
#include <fmt/format.h>
#include <stb_image.h>
#include <glm/gtc/packing.hpp>

namespace orvale::plugins::immersive_assets {
namespace {

// The largest finite half float; larger values would otherwise become infinity.
constexpr float kLargestHalf = 65504.0f;

// Takes 64-bit sides so that callers can pass extents that overflow an int. The product is formed
// only after both sides are known to be positive and bounded. For the pixel limit, 8192 x 4096 is
// exactly the most allowed.
std::expected<void, std::string> check_size(long long width, long long height) {
  if (width <= 0 || height <= 0 || width > engine::Image::kMaxSide ||
      height > engine::Image::kMaxSide ||
      static_cast<std::uint64_t>(width) * static_cast<std::uint64_t>(height) >
          kMaxEnvironmentPixels) {
    return std::unexpected(
        fmt::format("an image of {} x {} pixels is outside the limits (at most "
                    "{} a side and {} pixels)",
                    width, height, engine::Image::kMaxSide, kMaxEnvironmentPixels));
  }
  return {};
}

// Linear RGBA to half floats, `rgba(i)` the i-th value (pixel i / 4, channel i % 4); what a half
// cannot hold is clamped, NaN and negatives are 0.
template <class Values>
engine::Image half_float_image(std::uint32_t width, std::uint32_t height, Values rgba) {
  engine::Image image;
  image.format = engine::ImageFormat::rgba16_float;
  image.width = width;
  image.height = height;
  const std::size_t values = std::size_t{width} * height * 4;
  image.pixels.resize(values * sizeof(std::uint16_t));
  auto* out = reinterpret_cast<std::uint16_t*>(image.pixels.data());
  for (std::size_t i = 0; i < values; ++i) {
    const float value = rgba(i);
    // NaN is tested first because std::clamp would hand it back unchanged. Positive infinity
    // becomes 65504.
    out[i] = glm::packHalf1x16(std::isnan(value) ? 0.0f : std::clamp(value, 0.0f, kLargestHalf));
  }
  return image;
}

// The file's bytes as OpenEXR reads a stream; a read past the end throws, as a file's would.
class MemoryStream : public Imf::IStream {
 public:
  // Keeps a view, not a copy, so the bytes must outlive the stream.
  explicit MemoryStream(std::span<const std::byte> bytes) : IStream("memory"), bytes_(bytes) {}
  bool read(char out[], int count) override {
    // position_ never exceeds the size, since seekg clamps it and a read advances it only after
    // this check; the subtraction therefore cannot wrap.
    if (count < 0 || bytes_.size() - position_ < static_cast<std::size_t>(count)) {
      throw Iex::InputExc("the OpenEXR image ends early");
    }
    std::memcpy(out, bytes_.data() + position_, static_cast<std::size_t>(count));
    position_ += static_cast<std::size_t>(count);
    // False tells OpenEXR that the last byte has been read; it is not a failure.
    return position_ < bytes_.size();
  }
  std::uint64_t tellg() override { return position_; }
  void seekg(std::uint64_t position) override {
    // A seek past the end stops at the end, where the next read of one byte or more throws.
    position_ = static_cast<std::size_t>(std::min<std::uint64_t>(position, bytes_.size()));
  }

 private:
  std::span<const std::byte> bytes_;
  std::size_t position_ = 0;
};

std::expected<engine::Image, std::string> decode_exr(std::span<const std::byte> bytes) {
  try {
    MemoryStream stream(bytes);
    Imf::RgbaInputFile file(stream, 1);
    const Imath::Box2i window = file.dataWindow();
    // The window's corners are both inclusive, hence the + 1: x from -10 to 9 is 20 pixels wide.
    // Widened first, because the difference of two ints may not fit in an int.
    const long long width = static_cast<long long>(window.max.x) - window.min.x + 1;
    const long long height = static_cast<long long>(window.max.y) - window.min.y + 1;
    if (auto sized = check_size(width, height); !sized) return std::unexpected(sized.error());
    std::vector<Imf::Rgba> pixels(static_cast<std::size_t>(width * height));
    // The frame buffer's origin is the data window's, which may lie anywhere: its address is
    // worked out in unsigned arithmetic, which wraps.
    const std::uintptr_t offset =
        (static_cast<std::uintptr_t>(-static_cast<long long>(window.min.x)) -
         static_cast<std::uintptr_t>(window.min.y) * static_cast<std::uintptr_t>(width)) *
        sizeof(Imf::Rgba);
    // OpenEXR puts pixel (x, y) at base + x + y * width, so the base is shifted to bring the
    // window's first pixel to pixels[0]. With a width of 10 and a window starting at (10, 5) the
    // shift is -10 - 50 = -60 pixels, and 10 + 5 * 10 - 60 = 0.
    file.setFrameBuffer(
        reinterpret_cast<Imf::Rgba*>(reinterpret_cast<std::uintptr_t>(pixels.data()) + offset), 1,
        static_cast<std::size_t>(width));
    file.readPixels(window.min.y, window.max.y);
    return half_float_image(static_cast<std::uint32_t>(width), static_cast<std::uint32_t>(height),
                            [&](std::size_t i) {
                              // Value 6, for example, is pixel 1, channel 2: its blue.
                              const Imf::Rgba& pixel = pixels[i / 4];
                              const half channels[] = {pixel.r, pixel.g, pixel.b, pixel.a};
                              return float(channels[i % 4]);
                            });
  } catch (const std::exception& error) {
    return std::unexpected(error.what());
  }
}

std::expected<engine::Image, std::string> decode_hdr(std::span<const std::byte> bytes) {
  const auto* memory = reinterpret_cast<const stbi_uc*>(bytes.data());
  // stb_image takes the length as an int.
  if (bytes.size() > static_cast<std::size_t>(INT32_MAX)) return std::unexpected("too large");
  const int size = static_cast<int>(bytes.size());
  int width = 0;
  int height = 0;
  int channels = 0;
  // The HDR test is needed because stb_image also reads formats such as PNG, which stbi_loadf
  // would convert to floats instead of refusing.
  if (stbi_is_hdr_from_memory(memory, size) == 0 ||
      stbi_info_from_memory(memory, size, &width, &height, &channels) == 0) {
    return std::unexpected("not a Radiance image");
  }
  if (auto sized = check_size(width, height); !sized) return std::unexpected(sized.error());
  // The 4 asks for RGBA whatever the file holds; channels receives the file's own count.
  float* rgba = stbi_loadf_from_memory(memory, size, &width, &height, &channels, 4);
  if (rgba == nullptr) {
    const char* reason = stbi_failure_reason();
    return std::unexpected(reason != nullptr ? reason : "not a Radiance image");
  }
  // Frees stb_image's buffer on every way out, including an exception while the half-float image
  // is allocated.
  const std::unique_ptr<float, decltype(&stbi_image_free)> owned(rgba, &stbi_image_free);
  return half_float_image(static_cast<std::uint32_t>(width), static_cast<std::uint32_t>(height),
                          [rgba](std::size_t i) { return rgba[i]; });
}

}  // namespace

std::optional<EnvironmentFormat> environment_format(std::string_view path) {
  if (path.ends_with(".exr")) return EnvironmentFormat::open_exr;
  if (path.ends_with(".hdr")) return EnvironmentFormat::radiance_hdr;
  return std::nullopt;
}

std::expected<engine::Image, std::string> decode_environment_image(std::span<const std::byte> bytes,
                                                                   EnvironmentFormat format) {
  return format == EnvironmentFormat::open_exr ? decode_exr(bytes) : decode_hdr(bytes);
}

}  // namespace orvale::plugins::immersive_assets
