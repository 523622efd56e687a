/*
 * Checks the translation between the renderer's texture formats and Vulkan format numbers. A table
 * is read in both directions, then come the formats that translate one way or not at all, and last
 * a sweep over the kinds that requires each translated number to lead back to its format.
 */
#include "openxr_binding/formats.h"

#include <gtest/gtest.h>

namespace openxr_binding {
namespace {

using renderer::AstcBlock;
using renderer::AstcChannel;
using renderer::TextureFormat;
using K = renderer::TextureFormatKind;

TEST(Formats, BothWays) {
  // Each row must hold in both directions, so a number may stand here only if it maps back to the
  // same format.
  const std::vector<std::pair<TextureFormat, std::uint32_t>> cases{
      {K::R8Unorm, 9},
      {K::R16Unorm, 70},
      {K::Rgba8Unorm, 37},
      {K::Rgba8UnormSrgb, 43},
      {K::Bgra8UnormSrgb, 50},
      {K::Rgb10a2Unorm, 64},
      {K::Rg11b10Ufloat, 122},
      {K::Rgba16Float, 97},
      {K::Depth32FloatStencil8, 130},
      {K::NV12, 1000156003},
      {K::Bc1RgbaUnorm, 133},
      {K::Bc7RgbaUnormSrgb, 146},
      {K::Etc2Rgb8Unorm, 147},
      {K::EacRg11Snorm, 156},
      {TextureFormat::astc(AstcBlock::B4x4, AstcChannel::Unorm), 157},
      {TextureFormat::astc(AstcBlock::B12x12, AstcChannel::UnormSrgb), 184},
      {TextureFormat::astc(AstcBlock::B12x12, AstcChannel::Hdr), 1000066013},
      {TextureFormat::astc(AstcBlock::B5x4, AstcChannel::Hdr), 1000066001},
  };
  for (const auto& [format, vulkan] : cases) {
    EXPECT_EQ(texture_format_to_vulkan_format(format), vulkan) << texture_format_name(format);
    EXPECT_EQ(vulkan_format_to_texture_format(vulkan), format) << vulkan;
  }
}

TEST(Formats, OneWayAndNoWay) {
  EXPECT_EQ(texture_format_to_vulkan_format(K::R64Uint), 110u);
  EXPECT_EQ(texture_format_to_vulkan_format(K::P010), 1000156013u);
  // The first two numbers are the results just above: they are given out for R64Uint and P010 but
  // are not accepted back. The others have no texture format either.
  for (const std::uint32_t vulkan : {110u, 1000156013u, 131u, 127u, 125u, 129u, 0u, 185u}) {
    EXPECT_EQ(vulkan_format_to_texture_format(vulkan), std::nullopt) << vulkan;
  }
  // These kinds have no Vulkan number, and the result is empty rather than a near match.
  for (const auto kind : {K::Stencil8, K::Depth24Plus, K::Depth24PlusStencil8}) {
    EXPECT_EQ(texture_format_to_vulkan_format(kind), std::nullopt);
  }
}

TEST(Formats, EveryTranslatableKindComesBack) {
  // The bound stops one short of the count, so the last kind is not built from its bare number.
  for (std::size_t i = 0; i + 1 < renderer::texture_format_kind_count; ++i) {
    const TextureFormat format(static_cast<K>(i));
    const auto vulkan = texture_format_to_vulkan_format(format);
    // Kinds without a number are skipped, as are the two that translate outwards only.
    if (!vulkan || format.kind == K::R64Uint || format.kind == K::P010) continue;
    EXPECT_EQ(vulkan_format_to_texture_format(*vulkan), format) << texture_format_name(format);
  }
}

}  // namespace
}  // namespace openxr_binding
