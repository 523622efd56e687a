/*
 * Translates between the renderer's texture formats and Vulkan format numbers, in both directions.
 * ASTC formats are computed from the block and the channel, because Vulkan numbers them in regular
 * runs; the others are looked up in one table that both functions search from the front. A format
 * without a counterpart gives an empty optional. The static assertions tie the arithmetic and the
 * table to the numbers in the Vulkan header.
 */
#include "openxr_binding/formats.h"

#include <array>
#include <utility>

#include <vulkan/vulkan.h>

namespace openxr_binding {
namespace {

using renderer::AstcBlock;
using renderer::AstcChannel;
using renderer::TextureFormat;
using K = renderer::TextureFormatKind;

// One row of the table, read from either side: by vulkan when coming from a runtime's number, by
// kind when going to one.
struct Pair {
  K kind;
  VkFormat vulkan;
  bool from_vulkan = true;  // false: the renderer's format maps to Vulkan only
};

// ASTC has no row, since a row holds a kind alone and an ASTC format also needs its block and
// channel. R64Uint and P010 are the rows marked one-way: they give a Vulkan number, but that
// number does not lead back to them.
constexpr std::array pairs{
    Pair{K::R8Unorm, VK_FORMAT_R8_UNORM},
    Pair{K::R8Snorm, VK_FORMAT_R8_SNORM},
    Pair{K::R8Uint, VK_FORMAT_R8_UINT},
    Pair{K::R8Sint, VK_FORMAT_R8_SINT},
    Pair{K::R16Uint, VK_FORMAT_R16_UINT},
    Pair{K::R16Sint, VK_FORMAT_R16_SINT},
    Pair{K::R16Unorm, VK_FORMAT_R16_UNORM},
    Pair{K::R16Snorm, VK_FORMAT_R16_SNORM},
    Pair{K::R16Float, VK_FORMAT_R16_SFLOAT},
    Pair{K::Rg8Unorm, VK_FORMAT_R8G8_UNORM},
    Pair{K::Rg8Snorm, VK_FORMAT_R8G8_SNORM},
    Pair{K::Rg8Uint, VK_FORMAT_R8G8_UINT},
    Pair{K::Rg8Sint, VK_FORMAT_R8G8_SINT},
    Pair{K::R32Uint, VK_FORMAT_R32_UINT},
    Pair{K::R32Sint, VK_FORMAT_R32_SINT},
    Pair{K::R32Float, VK_FORMAT_R32_SFLOAT},
    Pair{K::Rg16Uint, VK_FORMAT_R16G16_UINT},
    Pair{K::Rg16Sint, VK_FORMAT_R16G16_SINT},
    Pair{K::Rg16Unorm, VK_FORMAT_R16G16_UNORM},
    Pair{K::Rg16Snorm, VK_FORMAT_R16G16_SNORM},
    Pair{K::Rg16Float, VK_FORMAT_R16G16_SFLOAT},
    Pair{K::Rgba8Unorm, VK_FORMAT_R8G8B8A8_UNORM},
    Pair{K::Rgba8UnormSrgb, VK_FORMAT_R8G8B8A8_SRGB},
    Pair{K::Rgba8Snorm, VK_FORMAT_R8G8B8A8_SNORM},
    Pair{K::Rgba8Uint, VK_FORMAT_R8G8B8A8_UINT},
    Pair{K::Rgba8Sint, VK_FORMAT_R8G8B8A8_SINT},
    Pair{K::Bgra8Unorm, VK_FORMAT_B8G8R8A8_UNORM},
    Pair{K::Bgra8UnormSrgb, VK_FORMAT_B8G8R8A8_SRGB},
    Pair{K::Rgb9e5Ufloat, VK_FORMAT_E5B9G9R9_UFLOAT_PACK32},
    Pair{K::Rgb10a2Uint, VK_FORMAT_A2B10G10R10_UINT_PACK32},
    Pair{K::Rgb10a2Unorm, VK_FORMAT_A2B10G10R10_UNORM_PACK32},
    Pair{K::Rg11b10Ufloat, VK_FORMAT_B10G11R11_UFLOAT_PACK32},
    Pair{K::R64Uint, VK_FORMAT_R64_UINT, false},
    Pair{K::Rg32Uint, VK_FORMAT_R32G32_UINT},
    Pair{K::Rg32Sint, VK_FORMAT_R32G32_SINT},
    Pair{K::Rg32Float, VK_FORMAT_R32G32_SFLOAT},
    Pair{K::Rgba16Uint, VK_FORMAT_R16G16B16A16_UINT},
    Pair{K::Rgba16Sint, VK_FORMAT_R16G16B16A16_SINT},
    Pair{K::Rgba16Unorm, VK_FORMAT_R16G16B16A16_UNORM},
    Pair{K::Rgba16Snorm, VK_FORMAT_R16G16B16A16_SNORM},
    Pair{K::Rgba16Float, VK_FORMAT_R16G16B16A16_SFLOAT},
    Pair{K::Rgba32Uint, VK_FORMAT_R32G32B32A32_UINT},
    Pair{K::Rgba32Sint, VK_FORMAT_R32G32B32A32_SINT},
    Pair{K::Rgba32Float, VK_FORMAT_R32G32B32A32_SFLOAT},
    Pair{K::Depth16Unorm, VK_FORMAT_D16_UNORM},
    Pair{K::Depth32Float, VK_FORMAT_D32_SFLOAT},
    Pair{K::Depth32FloatStencil8, VK_FORMAT_D32_SFLOAT_S8_UINT},
    Pair{K::NV12, VK_FORMAT_G8_B8R8_2PLANE_420_UNORM},
    Pair{K::P010, VK_FORMAT_G10X6_B10X6R10X6_2PLANE_420_UNORM_3PACK16, false},
    Pair{K::Bc1RgbaUnorm, VK_FORMAT_BC1_RGBA_UNORM_BLOCK},
    Pair{K::Bc1RgbaUnormSrgb, VK_FORMAT_BC1_RGBA_SRGB_BLOCK},
    Pair{K::Bc2RgbaUnorm, VK_FORMAT_BC2_UNORM_BLOCK},
    Pair{K::Bc2RgbaUnormSrgb, VK_FORMAT_BC2_SRGB_BLOCK},
    Pair{K::Bc3RgbaUnorm, VK_FORMAT_BC3_UNORM_BLOCK},
    Pair{K::Bc3RgbaUnormSrgb, VK_FORMAT_BC3_SRGB_BLOCK},
    Pair{K::Bc4RUnorm, VK_FORMAT_BC4_UNORM_BLOCK},
    Pair{K::Bc4RSnorm, VK_FORMAT_BC4_SNORM_BLOCK},
    Pair{K::Bc5RgUnorm, VK_FORMAT_BC5_UNORM_BLOCK},
    Pair{K::Bc5RgSnorm, VK_FORMAT_BC5_SNORM_BLOCK},
    Pair{K::Bc6hRgbUfloat, VK_FORMAT_BC6H_UFLOAT_BLOCK},
    Pair{K::Bc6hRgbFloat, VK_FORMAT_BC6H_SFLOAT_BLOCK},
    Pair{K::Bc7RgbaUnorm, VK_FORMAT_BC7_UNORM_BLOCK},
    Pair{K::Bc7RgbaUnormSrgb, VK_FORMAT_BC7_SRGB_BLOCK},
    Pair{K::Etc2Rgb8Unorm, VK_FORMAT_ETC2_R8G8B8_UNORM_BLOCK},
    Pair{K::Etc2Rgb8UnormSrgb, VK_FORMAT_ETC2_R8G8B8_SRGB_BLOCK},
    Pair{K::Etc2Rgb8A1Unorm, VK_FORMAT_ETC2_R8G8B8A1_UNORM_BLOCK},
    Pair{K::Etc2Rgb8A1UnormSrgb, VK_FORMAT_ETC2_R8G8B8A1_SRGB_BLOCK},
    Pair{K::Etc2Rgba8Unorm, VK_FORMAT_ETC2_R8G8B8A8_UNORM_BLOCK},
    Pair{K::Etc2Rgba8UnormSrgb, VK_FORMAT_ETC2_R8G8B8A8_SRGB_BLOCK},
    Pair{K::EacR11Unorm, VK_FORMAT_EAC_R11_UNORM_BLOCK},
    Pair{K::EacR11Snorm, VK_FORMAT_EAC_R11_SNORM_BLOCK},
    Pair{K::EacRg11Unorm, VK_FORMAT_EAC_R11G11_UNORM_BLOCK},
    Pair{K::EacRg11Snorm, VK_FORMAT_EAC_R11G11_SNORM_BLOCK},
};

// The table's values are the ones OpenXR runtimes report; the named constants keep it honest.
static_assert(VK_FORMAT_R8G8B8A8_SRGB == 43 && VK_FORMAT_B8G8R8A8_SRGB == 50);
static_assert(VK_FORMAT_R64_UINT == 110 && VK_FORMAT_G8_B8R8_2PLANE_420_UNORM == 1000156003);
static_assert(VK_FORMAT_G10X6_B10X6R10X6_2PLANE_420_UNORM_3PACK16 == 1000156013);
// The fourteen numbers from 133 to 146 match the fourteen Bc rows above. The BC1 formats without
// alpha lie just below this run and have no row, so they translate to nothing.
static_assert(VK_FORMAT_BC1_RGBA_UNORM_BLOCK == 133 && VK_FORMAT_BC7_SRGB_BLOCK == 146);
// Ten numbers, 147 to 156, for the ten ETC2 and EAC rows.
static_assert(VK_FORMAT_ETC2_R8G8B8_UNORM_BLOCK == 147 && VK_FORMAT_EAC_R11G11_SNORM_BLOCK == 156);
// These 28 numbers are 14 block sizes with two channels each, Unorm before sRGB, and the next
// number after the ETC2 and EAC run is the first of them.
static_assert(VK_FORMAT_ASTC_4x4_UNORM_BLOCK == 157 && VK_FORMAT_ASTC_12x12_SRGB_BLOCK == 184);
static_assert(VK_FORMAT_ASTC_4x4_SFLOAT_BLOCK == 1000066000);
// The float formats have one number for each block size, so 14 of them end at 1000066013.
static_assert(VK_FORMAT_ASTC_12x12_SFLOAT_BLOCK == 1000066013);

// Every kind but ASTC and the three without a Vulkan format has one entry.
static_assert(pairs.size() == renderer::texture_format_kind_count - 1 - 3);

// Both ends of this range belong to it, so the test against astc_last uses <=.
constexpr std::uint32_t astc_first = VK_FORMAT_ASTC_4x4_UNORM_BLOCK;
constexpr std::uint32_t astc_last = VK_FORMAT_ASTC_12x12_SRGB_BLOCK;
constexpr std::uint32_t astc_hdr_first = VK_FORMAT_ASTC_4x4_SFLOAT_BLOCK;
// The number of block sizes, which bounds the float run: its last valid offset is 13.
constexpr std::uint32_t astc_blocks = 14;

}  // namespace

std::optional<TextureFormat> vulkan_format_to_texture_format(std::uint32_t format) {
  if (format >= astc_first && format <= astc_last) {
    const auto offset = format - astc_first;
    // Two neighbouring numbers share a block, and the odd offset is the sRGB one. Format 160 has
    // offset 3, which gives block 1 and UnormSrgb. The cast needs AstcBlock to count from 0 in
    // Vulkan's order of block sizes.
    return TextureFormat::astc(static_cast<AstcBlock>(offset / 2),
                               offset % 2 == 0 ? AstcChannel::Unorm : AstcChannel::UnormSrgb);
  }
  // The upper bound is exclusive here: 1000066013 still gives block 13, and 1000066014 falls
  // through to the table.
  if (format >= astc_hdr_first && format < astc_hdr_first + astc_blocks) {
    return TextureFormat::astc(static_cast<AstcBlock>(format - astc_hdr_first), AstcChannel::Hdr);
  }
  for (const auto& pair : pairs) {
    // Skipping the one-way rows makes their numbers come out as unknown, even though the opposite
    // direction produces them.
    if (pair.from_vulkan && static_cast<std::uint32_t>(pair.vulkan) == format) return pair.kind;
  }
  return std::nullopt;
}

std::optional<std::uint32_t> texture_format_to_vulkan_format(TextureFormat format) {
  // Has to come before the table search, which compares the kind only and would lose the block and
  // channel.
  if (format.kind == K::Astc) {
    const auto block = static_cast<std::uint32_t>(format.block);
    switch (format.channel) {
      case AstcChannel::Unorm:
        return astc_first + 2 * block;
      case AstcChannel::UnormSrgb:
        // The inverse of the decoding above: block 1 with UnormSrgb gives 157 + 2 + 1 = 160.
        return astc_first + 2 * block + 1;
      case AstcChannel::Hdr:
        return astc_hdr_first + block;
    }
    // Reached only when the channel holds a value that is none of the three enumerators.
    return std::nullopt;
  }
  for (const auto& pair : pairs) {
    // from_vulkan is not looked at, so the one-way rows are found here as well.
    if (pair.kind == format.kind) return static_cast<std::uint32_t>(pair.vulkan);
  }
  // Kinds that have no row end here, and the caller must be ready for an empty result.
  return std::nullopt;
}

}  // namespace openxr_binding
