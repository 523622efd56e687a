/*
 * Checks that the session's wishes win over the order in which blend modes are offered: opaque
 * comes first in both lists, yet the additive or alpha-blend mode is chosen.
 */
#include "plugins/openxr/orvale_session_config.h"

#include <gtest/gtest.h>

namespace orvale::plugins::openxr {
namespace {

using openxr_binding::choose_blend_mode;

TEST(ChooseBlendMode, OrvalesWishesAgainstOpaqueAndAdditive) {
  const auto wishes = orvale_session_config().blend_modes;
  EXPECT_EQ(choose_blend_mode(
                wishes, {XR_ENVIRONMENT_BLEND_MODE_OPAQUE, XR_ENVIRONMENT_BLEND_MODE_ADDITIVE}),
            XR_ENVIRONMENT_BLEND_MODE_ADDITIVE);
  EXPECT_EQ(choose_blend_mode(
                wishes, {XR_ENVIRONMENT_BLEND_MODE_OPAQUE, XR_ENVIRONMENT_BLEND_MODE_ALPHA_BLEND}),
            XR_ENVIRONMENT_BLEND_MODE_ALPHA_BLEND);
  EXPECT_EQ(openxr_binding::error_debug(choose_blend_mode(wishes, {}).error()),
            "NoAvailableBlendMode");
  // Without wishes even an offered opaque mode is not taken: the result is an error.
  EXPECT_FALSE(choose_blend_mode({}, {XR_ENVIRONMENT_BLEND_MODE_OPAQUE}));
}

}  // namespace
}  // namespace orvale::plugins::openxr
