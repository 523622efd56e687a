#pragma once

// Environment images: an OpenEXR (".exr") or Radiance (".hdr") file decoded to linear half-float
// RGBA, rows from the top, its range kept (no clamp to 1). Sizes beyond the limits are refused
// before the pixels are decoded.

#include <cstddef>
#include <cstdint>
#include <expected>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "engine_scene/image.h"

namespace orvale::plugins::immersive_assets {

inline constexpr std::uint64_t kMaxEnvironmentPixels = std::uint64_t{8192} * 4096;

enum class EnvironmentFormat { open_exr, radiance_hdr };

// OpenEXR for ".exr", Radiance for ".hdr" (both exact, lower case); none for any other path.
std::optional<EnvironmentFormat> environment_format(std::string_view path);

// The image, or why it cannot be decoded.
std::expected<engine::Image, std::string> decode_environment_image(std::span<const std::byte> bytes,
                                                                   EnvironmentFormat format);

}  // namespace orvale::plugins::immersive_assets
