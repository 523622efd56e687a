/*
 * Turns a texture format into its readable name by using enum values as indices into constant
 * tables. A plain format is described by its kind alone and needs one lookup. An Astc format also
 * carries a block size and a channel type, so its name is put together from two further tables.
 * The tables hold no keys, so the order of their strings has to follow the numeric order of the
 * enumerators, and nothing at run time checks that the two agree.
 */
#include "renderer/texture_format.h"

#include <fmt/format.h>

namespace renderer {
namespace {

// Indexed by the numeric value of TextureFormatKind: value 0 gives "R8Unorm", 8 gives "R16Float",
// 21 gives "Rgba8Unorm" and 76, the last, gives "Astc". A new kind needs its string at the same
// position as its enumerator. A string put elsewhere still compiles, but shifts the name of each
// kind between the two positions. The views point at string literals, so they stay valid for the
// whole run and the table needs no set-up at start.
constexpr std::array<std::string_view, texture_format_kind_count> kind_names{"R8Unorm",
                                                                             "R8Snorm",
                                                                             "R8Uint",
                                                                             "R8Sint",
                                                                             "R16Uint",
                                                                             "R16Sint",
                                                                             "R16Unorm",
                                                                             "R16Snorm",
                                                                             "R16Float",
                                                                             "Rg8Unorm",
                                                                             "Rg8Snorm",
                                                                             "Rg8Uint",
                                                                             "Rg8Sint",
                                                                             "R32Uint",
                                                                             "R32Sint",
                                                                             "R32Float",
                                                                             "Rg16Uint",
                                                                             "Rg16Sint",
                                                                             "Rg16Unorm",
                                                                             "Rg16Snorm",
                                                                             "Rg16Float",
                                                                             "Rgba8Unorm",
                                                                             "Rgba8UnormSrgb",
                                                                             "Rgba8Snorm",
                                                                             "Rgba8Uint",
                                                                             "Rgba8Sint",
                                                                             "Bgra8Unorm",
                                                                             "Bgra8UnormSrgb",
                                                                             "Rgb9e5Ufloat",
                                                                             "Rgb10a2Uint",
                                                                             "Rgb10a2Unorm",
                                                                             "Rg11b10Ufloat",
                                                                             "R64Uint",
                                                                             "Rg32Uint",
                                                                             "Rg32Sint",
                                                                             "Rg32Float",
                                                                             "Rgba16Uint",
                                                                             "Rgba16Sint",
                                                                             "Rgba16Unorm",
                                                                             "Rgba16Snorm",
                                                                             "Rgba16Float",
                                                                             "Rgba32Uint",
                                                                             "Rgba32Sint",
                                                                             "Rgba32Float",
                                                                             "Stencil8",
                                                                             "Depth16Unorm",
                                                                             "Depth24Plus",
                                                                             "Depth24PlusStencil8",
                                                                             "Depth32Float",
                                                                             "Depth32FloatStencil8",
                                                                             "NV12",
                                                                             "P010",
                                                                             "Bc1RgbaUnorm",
                                                                             "Bc1RgbaUnormSrgb",
                                                                             "Bc2RgbaUnorm",
                                                                             "Bc2RgbaUnormSrgb",
                                                                             "Bc3RgbaUnorm",
                                                                             "Bc3RgbaUnormSrgb",
                                                                             "Bc4RUnorm",
                                                                             "Bc4RSnorm",
                                                                             "Bc5RgUnorm",
                                                                             "Bc5RgSnorm",
                                                                             "Bc6hRgbUfloat",
                                                                             "Bc6hRgbFloat",
                                                                             "Bc7RgbaUnorm",
                                                                             "Bc7RgbaUnormSrgb",
                                                                             "Etc2Rgb8Unorm",
                                                                             "Etc2Rgb8UnormSrgb",
                                                                             "Etc2Rgb8A1Unorm",
                                                                             "Etc2Rgb8A1UnormSrgb",
                                                                             "Etc2Rgba8Unorm",
                                                                             "Etc2Rgba8UnormSrgb",
                                                                             "EacR11Unorm",
                                                                             "EacR11Snorm",
                                                                             "EacRg11Unorm",
                                                                             "EacRg11Snorm",
                                                                             "Astc"};
// The size of the array comes from texture_format_kind_count, not from the number of strings
// written. Too many strings fail to compile, but too few would leave empty views at the end
// without an error. Pinning the count to 77 stops the build as soon as the constant changes, which
// is the moment to bring the strings into line and then raise this number.
static_assert(kind_names.size() == 77);

// Indexed by the numeric value of the format's block field, in ascending order of block width and
// then of height: value 0 gives "B4x4", 4 gives "B6x6", 7 gives "B8x8" and 13 gives "B12x12". The
// count is written out here, so a fifteenth string needs the 14 raised with it, and a new
// enumerator has to be matched by hand.
constexpr std::array<std::string_view, 14> block_names{
    "B4x4", "B5x4",  "B5x5",  "B6x5",  "B6x6",   "B8x5",   "B8x6",
    "B8x8", "B10x5", "B10x6", "B10x8", "B10x10", "B12x10", "B12x12"};
// Indexed by the numeric value of the format's channel field: 0 gives "Unorm", 1 "UnormSrgb" and 2
// "Hdr".
constexpr std::array<std::string_view, 3> channel_names{"Unorm", "UnormSrgb", "Hdr"};

}  // namespace

// The result is a string of its own, so the caller may keep it without regard to the tables. The
// kind has to be a declared enumerator, and for Astc so do block and channel, because operator[]
// on std::array does no range check and a value cast from a stray integer would read past the end.
std::string texture_format_name(TextureFormat format) {
  // Block and channel are read only for Astc; for another kind, whatever those two fields hold has
  // no effect on the name.
  if (format.kind != TextureFormatKind::Astc) {
    // The cast is needed because a scoped enum does not convert to an index by itself. The view is
    // then copied into the returned string.
    return std::string(kind_names[static_cast<std::size_t>(format.kind)]);
  }
  // Doubled braces are fmt's escape for literal ones. A block value of 4 with a channel value of 2
  // therefore gives "Astc { block: B6x6, channel: Hdr }".
  return fmt::format("Astc {{ block: {}, channel: {} }}",
                     block_names[static_cast<std::size_t>(format.block)],
                     channel_names[static_cast<std::size_t>(format.channel)]);
}

}  // namespace renderer
