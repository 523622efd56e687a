/*
 * Describes a texture format as a small value: a kind, plus a block size and channel type that
 * count only when the kind is Astc. A bare kind converts to a format implicitly, while the astc
 * factory sets all three fields. Equality follows the same split, and the kind count is derived
 * from the last enumerator.
 */
#pragma once

// The renderer's portable names of texture formats, as another party (an OpenXR runtime) offers
// them; the renderer itself draws with Vulkan formats.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace renderer {

enum class TextureFormatKind : std::uint8_t {
  R8Unorm,
  R8Snorm,
  R8Uint,
  R8Sint,
  R16Uint,
  R16Sint,
  R16Unorm,
  R16Snorm,
  R16Float,
  Rg8Unorm,
  Rg8Snorm,
  Rg8Uint,
  Rg8Sint,
  R32Uint,
  R32Sint,
  R32Float,
  Rg16Uint,
  Rg16Sint,
  Rg16Unorm,
  Rg16Snorm,
  Rg16Float,
  Rgba8Unorm,
  Rgba8UnormSrgb,
  Rgba8Snorm,
  Rgba8Uint,
  Rgba8Sint,
  Bgra8Unorm,
  Bgra8UnormSrgb,
  Rgb9e5Ufloat,
  Rgb10a2Uint,
  Rgb10a2Unorm,
  Rg11b10Ufloat,
  R64Uint,
  Rg32Uint,
  Rg32Sint,
  Rg32Float,
  Rgba16Uint,
  Rgba16Sint,
  Rgba16Unorm,
  Rgba16Snorm,
  Rgba16Float,
  Rgba32Uint,
  Rgba32Sint,
  Rgba32Float,
  Stencil8,
  Depth16Unorm,
  Depth24Plus,
  Depth24PlusStencil8,
  Depth32Float,
  Depth32FloatStencil8,
  NV12,
  P010,
  Bc1RgbaUnorm,
  Bc1RgbaUnormSrgb,
  Bc2RgbaUnorm,
  Bc2RgbaUnormSrgb,
  Bc3RgbaUnorm,
  Bc3RgbaUnormSrgb,
  Bc4RUnorm,
  Bc4RSnorm,
  Bc5RgUnorm,
  Bc5RgSnorm,
  Bc6hRgbUfloat,
  Bc6hRgbFloat,
  Bc7RgbaUnorm,
  Bc7RgbaUnormSrgb,
  Etc2Rgb8Unorm,
  Etc2Rgb8UnormSrgb,
  Etc2Rgb8A1Unorm,
  Etc2Rgb8A1UnormSrgb,
  Etc2Rgba8Unorm,
  Etc2Rgba8UnormSrgb,
  EacR11Unorm,
  EacR11Snorm,
  EacRg11Unorm,
  EacRg11Snorm,
  // Must stay last, with no explicit values above it, because texture_format_kind_count is
  // computed from it.
  Astc
};

enum class AstcBlock : std::uint8_t {
  B4x4,
  B5x4,
  B5x5,
  B6x5,
  B6x6,
  B8x5,
  B8x6,
  B8x8,
  B10x5,
  B10x6,
  B10x8,
  B10x10,
  B12x10,
  B12x12
};
enum class AstcChannel : std::uint8_t { Unorm, UnormSrgb, Hdr };

// A format; ASTC formats carry their block size and channel type.
struct TextureFormat {
  TextureFormatKind kind = TextureFormatKind::Rgba8Unorm;
  AstcBlock block = AstcBlock::B4x4;
  AstcChannel channel = AstcChannel::Unorm;

  constexpr TextureFormat() = default;
  // Block and channel keep their defaults, so a bare Astc kind means B4x4 with Unorm.
  constexpr TextureFormat(TextureFormatKind k) : kind(k) {}  // NOLINT: formats read as kinds
  static constexpr TextureFormat astc(AstcBlock b, AstcChannel c) {
    TextureFormat format(TextureFormatKind::Astc);
    format.block = b;
    format.channel = c;
    return format;
  }
  // Block and channel are skipped for other kinds, so leftover values there cannot make two
  // Rgba8Unorm formats differ. Comparing with a bare Astc kind converts it first, so an Astc B8x8
  // format compares unequal to it.
  friend constexpr bool operator==(TextureFormat a, TextureFormat b) {
    return a.kind == b.kind &&
           (a.kind != TextureFormatKind::Astc || (a.block == b.block && a.channel == b.channel));
  }
};

// Kinds number from 0 without gaps, so Astc is 76 and the count 77; ASTC variants share one kind.
inline constexpr std::size_t texture_format_kind_count =
    static_cast<std::size_t>(TextureFormatKind::Astc) + 1;

// "Rgba8UnormSrgb", "Astc { block: B4x4, channel: Unorm }".
std::string texture_format_name(TextureFormat format);

}  // namespace renderer
