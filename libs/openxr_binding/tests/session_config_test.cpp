#include "openxr_binding/session_config.h"
#include "openxr_binding/session.h"

#include <gtest/gtest.h>

namespace openxr_binding {
namespace {

using renderer::TextureFormat;
using K = renderer::TextureFormatKind;

const std::vector<ViewSize> two_views{{320, 640, 240, 480}, {300, 1000, 200, 400}};

TEST(ChooseResolution, FirstRecommendedWithoutWishesElseFirstMatchThenFirstFit) {
  EXPECT_EQ(choose_resolution(std::nullopt, two_views), (Resolution{320, 240}));
  EXPECT_EQ(choose_resolution(std::vector<Resolution>{{300, 200}, {320, 240}}, two_views),
            (Resolution{300, 200}));
  EXPECT_EQ(choose_resolution(std::vector<Resolution>{{900, 100}, {600, 400}}, two_views),
            (Resolution{900, 100}));
  for (const auto& wishes : {std::vector<Resolution>{{1001, 100}}, std::vector<Resolution>{}}) {
    EXPECT_EQ(error_debug(choose_resolution(wishes, two_views).error()),
              "NoAvailableViewConfiguration");
  }
  EXPECT_FALSE(choose_resolution(std::nullopt, {}));
}

TEST(ChooseFormat, FirstOfferedWish) {
  const std::vector<TextureFormat> offered{K::Bgra8UnormSrgb, K::Rgba8UnormSrgb, K::Rgba8Unorm};
  EXPECT_EQ(choose_format(std::nullopt, offered), TextureFormat(K::Bgra8UnormSrgb));
  EXPECT_EQ(choose_format(std::vector<TextureFormat>{K::Rgba8UnormSrgb, K::Rgba8Unorm}, offered),
            TextureFormat(K::Rgba8UnormSrgb));
  EXPECT_EQ(error_debug(choose_format(std::vector<TextureFormat>{}, offered).error()),
            "NoAvailableFormat");
  EXPECT_FALSE(choose_format(std::nullopt, {}));
  EXPECT_FALSE(choose_format(std::vector<TextureFormat>{K::R8Unorm}, offered));
}

TEST(ChooseBlendMode, FirstOfferedWish) {
  const std::vector<XrEnvironmentBlendMode> wishes{XR_ENVIRONMENT_BLEND_MODE_ALPHA_BLEND,
                                                   XR_ENVIRONMENT_BLEND_MODE_ADDITIVE,
                                                   XR_ENVIRONMENT_BLEND_MODE_OPAQUE};
  EXPECT_EQ(choose_blend_mode(
                wishes, {XR_ENVIRONMENT_BLEND_MODE_OPAQUE, XR_ENVIRONMENT_BLEND_MODE_ADDITIVE}),
            XR_ENVIRONMENT_BLEND_MODE_ADDITIVE);
  EXPECT_EQ(choose_blend_mode(
                wishes, {XR_ENVIRONMENT_BLEND_MODE_OPAQUE, XR_ENVIRONMENT_BLEND_MODE_ALPHA_BLEND}),
            XR_ENVIRONMENT_BLEND_MODE_ALPHA_BLEND);
  EXPECT_EQ(error_debug(choose_blend_mode(wishes, {}).error()), "NoAvailableBlendMode");
  EXPECT_FALSE(choose_blend_mode({}, {XR_ENVIRONMENT_BLEND_MODE_OPAQUE}));
}

TEST(SessionCreateNextChain, LinksOwnedCopiesInTheOrderAppended) {
  OxrSessionCreateNextChain chain;
  EXPECT_EQ(chain.head(), nullptr);
  XrSessionCreateInfoOverlayEXTX first{XR_TYPE_SESSION_CREATE_INFO_OVERLAY_EXTX};
  first.next = &first;  // the copy's next is cleared
  first.sessionLayersPlacement = 7;
  XrSessionCreateInfoOverlayEXTX second{XR_TYPE_SESSION_CREATE_INFO_OVERLAY_EXTX};
  second.sessionLayersPlacement = 8;
  chain.append(first);
  chain.append(second);
  const auto* head = static_cast<const XrSessionCreateInfoOverlayEXTX*>(chain.head());
  ASSERT_NE(head, nullptr);
  EXPECT_NE(head, &first);
  EXPECT_EQ(head->sessionLayersPlacement, 7u);
  const auto* next = static_cast<const XrSessionCreateInfoOverlayEXTX*>(head->next);
  ASSERT_NE(next, nullptr);
  EXPECT_EQ(next->sessionLayersPlacement, 8u);
  EXPECT_EQ(next->next, nullptr);
}

}  // namespace
}  // namespace openxr_binding
