#include "plugins/immersive_assets/environment_image.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <string_view>
#include <vector>

#include <fmt/format.h>
#include <stb_image.h>
#include <tinyexr.h>
#include <glm/gtc/packing.hpp>

namespace orvale::plugins::immersive_assets {
namespace {

constexpr float kLargestHalf = 65504.0f;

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

// Linear float RGBA to half floats; what a half cannot hold is clamped, NaN and negatives are 0.
engine::Image half_float_image(const float* rgba, std::uint32_t width, std::uint32_t height) {
  engine::Image image;
  image.format = engine::ImageFormat::rgba16_float;
  image.width = width;
  image.height = height;
  const std::size_t values = std::size_t{width} * height * 4;
  image.pixels.resize(values * sizeof(std::uint16_t));
  auto* out = reinterpret_cast<std::uint16_t*>(image.pixels.data());
  for (std::size_t i = 0; i < values; ++i) {
    const float value = std::isnan(rgba[i]) ? 0.0f : std::clamp(rgba[i], 0.0f, kLargestHalf);
    out[i] = glm::packHalf1x16(value);
  }
  return image;
}

// tinyexr's records, freed on every path (its LoadEXRFromMemory leaks the header on some).
struct ExrHeader {
  EXRHeader header;
  ExrHeader() { InitEXRHeader(&header); }
  ~ExrHeader() { FreeEXRHeader(&header); }
  ExrHeader(const ExrHeader&) = delete;
  ExrHeader& operator=(const ExrHeader&) = delete;
};
struct ExrImage {
  EXRImage image;
  ExrImage() { InitEXRImage(&image); }
  ~ExrImage() { FreeEXRImage(&image); }
  ExrImage(const ExrImage&) = delete;
  ExrImage& operator=(const ExrImage&) = delete;
};

std::string exr_error(const char* message, const char* otherwise) {
  std::string text = message != nullptr ? message : otherwise;
  if (message != nullptr) FreeEXRErrorMessage(message);
  return text;
}

// The channel named `name` (R, G, B or A), as floats, if the image has it.
const float* exr_channel(const EXRHeader& header, const EXRImage& image, std::string_view name) {
  for (int c = 0; c < header.num_channels; ++c) {
    if (name == header.channels[c].name) return reinterpret_cast<const float*>(image.images[c]);
  }
  return nullptr;
}

std::expected<engine::Image, std::string> decode_exr(std::span<const std::byte> bytes) {
  const auto* memory = reinterpret_cast<const unsigned char*>(bytes.data());
  EXRVersion version;
  if (ParseEXRVersionFromMemory(&version, memory, bytes.size()) != TINYEXR_SUCCESS) {
    return std::unexpected("not an OpenEXR image");
  }
  if (version.multipart || version.non_image || version.tiled) {
    return std::unexpected("a multi-part, deep or tiled OpenEXR image is not read");
  }
  ExrHeader header;
  const char* error = nullptr;
  if (ParseEXRHeaderFromMemory(&header.header, &version, memory, bytes.size(), &error) !=
      TINYEXR_SUCCESS) {
    return std::unexpected(exr_error(error, "not an OpenEXR image"));
  }
  const EXRBox2i& window = header.header.data_window;
  const long long width = static_cast<long long>(window.max_x) - window.min_x + 1;
  const long long height = static_cast<long long>(window.max_y) - window.min_y + 1;
  if (auto sized = check_size(width, height); !sized) return std::unexpected(sized.error());
  for (int c = 0; c < header.header.num_channels; ++c)
    header.header.requested_pixel_types[c] = TINYEXR_PIXELTYPE_FLOAT;
  ExrImage image;
  if (LoadEXRImageFromMemory(&image.image, &header.header, memory, bytes.size(), &error) !=
      TINYEXR_SUCCESS) {
    return std::unexpected(exr_error(error, "the OpenEXR image cannot be decoded"));
  }
  if (image.image.images == nullptr || image.image.width != width || image.image.height != height) {
    return std::unexpected("the OpenEXR image has no pixels of its size");
  }
  const float* red = exr_channel(header.header, image.image, "R");
  const float* green = exr_channel(header.header, image.image, "G");
  const float* blue = exr_channel(header.header, image.image, "B");
  const float* alpha = exr_channel(header.header, image.image, "A");
  const float* grey = exr_channel(header.header, image.image, "Y");
  if ((red == nullptr || green == nullptr || blue == nullptr) && grey == nullptr) {
    return std::unexpected("the OpenEXR image has no R, G and B (or Y) channels");
  }
  if (red == nullptr || green == nullptr || blue == nullptr) red = green = blue = grey;
  const std::size_t pixels = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
  std::vector<float> rgba(pixels * 4);
  for (std::size_t i = 0; i < pixels; ++i) {
    rgba[i * 4] = red[i];
    rgba[i * 4 + 1] = green[i];
    rgba[i * 4 + 2] = blue[i];
    rgba[i * 4 + 3] = alpha != nullptr ? alpha[i] : 1.0f;
  }
  return half_float_image(rgba.data(), static_cast<std::uint32_t>(width),
                          static_cast<std::uint32_t>(height));
}

std::expected<engine::Image, std::string> decode_hdr(std::span<const std::byte> bytes) {
  const auto* memory = reinterpret_cast<const stbi_uc*>(bytes.data());
  if (bytes.size() > static_cast<std::size_t>(INT32_MAX)) return std::unexpected("too large");
  const int size = static_cast<int>(bytes.size());
  int width = 0;
  int height = 0;
  int channels = 0;
  if (stbi_is_hdr_from_memory(memory, size) == 0 ||
      stbi_info_from_memory(memory, size, &width, &height, &channels) == 0) {
    return std::unexpected("not a Radiance image");
  }
  if (auto sized = check_size(width, height); !sized) return std::unexpected(sized.error());
  float* rgba = stbi_loadf_from_memory(memory, size, &width, &height, &channels, 4);
  if (rgba == nullptr) {
    const char* reason = stbi_failure_reason();
    return std::unexpected(reason != nullptr ? reason : "not a Radiance image");
  }
  const std::unique_ptr<float, decltype(&stbi_image_free)> owned(rgba, &stbi_image_free);
  return half_float_image(rgba, static_cast<std::uint32_t>(width),
                          static_cast<std::uint32_t>(height));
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
