/*
 * Parses JSON texts into WebxrSessionSettings, writes them back, and compares whole objects and
 * both clamped angles with expected values. Parsing keeps the numbers as stored; limits apply only
 * when clampedFov or clampedPassthroughFov is asked. A member of the wrong type takes its default
 * without failing the parse, while a text that is not exactly one JSON object gives an error.
 */
#include <gtest/gtest.h>

#include "webxr_browser/session_settings.h"

namespace webxr {
namespace {

struct ReadCase {
  const char* stored;
  WebxrSessionSettings read;
  double clamped_fov;
  double clamped_passthrough_fov;
};

TEST(WebxrSessionSettings, MembersAreReadOneByOneAndClampedOnUseOnly) {
  // The two angles have ranges of their own: a stored fov of 150 is read as 150.0 and clamped to
  // 120.0, and 12.5 rises to 30.0, while a passthroughFov of 200 becomes 170.0 and 10 becomes
  // 45.0.
  const ReadCase cases[] = {
      {"{}", {}, 90.0, 90.0},
      {R"({"fov":150,"stereoEnabled":"x"})", {150.0, false, false, 90.0}, 120.0, 90.0},
      {R"({"fov":12.5,"passthroughFov":200,"passthroughEnabled":true})",
       {12.5, false, true, 200.0},
       30.0,
       170.0},
      {R"({"fov":"95","stereoEnabled":true,"passthroughFov":null,"extra":[1,{"a":2}]})",
       {90.0, true, false, 90.0},
       90.0,
       90.0},
      {R"({"fov":-1e3,"passthroughFov":10,"passthroughEnabled":1})",
       {-1000.0, false, false, 10.0},
       30.0,
       45.0},
  };
  for (const auto& c : cases) {
    auto settings = WebxrSessionSettings::fromJsonString(c.stored);
    ASSERT_TRUE(settings) << c.stored << ": " << settings.error();
    EXPECT_EQ(*settings, c.read) << c.stored;
    EXPECT_EQ(settings->clampedFov(), c.clamped_fov) << c.stored;
    EXPECT_EQ(settings->clampedPassthroughFov(), c.clamped_passthrough_fov) << c.stored;
  }
}

TEST(WebxrSessionSettings, TextsThatHoldNoObjectAreErrors) {
  for (const char* stored : {"not json", "[]", "5", "\"fov\"", "{\"fov\":90", "{} {}"})
    EXPECT_FALSE(WebxrSessionSettings::fromJsonString(stored)) << stored;
}

TEST(WebxrSessionSettings, WritesItsMembersInOrderAndReadsThemBack) {
  EXPECT_EQ(
      WebxrSessionSettings{}.toJsonString(),
      R"({"fov":90.0,"stereoEnabled":false,"passthroughEnabled":false,"passthroughFov":90.0})");
  const WebxrSessionSettings changed =
      WebxrSessionSettings{}
          .copyWith(&WebxrSessionSettings::fov, 95.0)
          .copyWith(&WebxrSessionSettings::passthroughEnabled, true)
          .copyWith(&WebxrSessionSettings::passthroughFov, 150.5);
  EXPECT_EQ(changed, (WebxrSessionSettings{95.0, false, true, 150.5}));
  EXPECT_EQ(WebxrSessionSettings::fromJsonString(changed.toJsonString()), changed);
}

}  // namespace
}  // namespace webxr
