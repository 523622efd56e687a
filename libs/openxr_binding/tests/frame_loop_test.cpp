// The frame loop's pure rules: the unit quaternion of a runtime's orientation, the merge of a
// location with only one validity bit, and the projection layer's source with its resources
// missing.

#include <gtest/gtest.h>

#include <cstring>

#include "openxr_binding/render_plugin.h"

namespace openxr_binding {
namespace {

// The two members order their numbers differently: the input is x, y, z, w and the result w, x, y,
// z. The input {0, 3, 0, 4} has length 5 and so becomes w 0.8 and y 0.6, written {0.8, 0, 0.6, 0}.
struct QuatCase {
  XrQuaternionf in;
  glm::quat out;  // w first
};

TEST(ToUnitQuat, ZeroIsTheIdentityNearlyUnitStaysAndOthersAreNormalised) {
  const QuatCase cases[] = {
      {{0, 0, 0, 0}, {1, 0, 0, 0}},
      {{0, 0, 0, 2}, {1, 0, 0, 0}},
      {{0, 3, 0, 4}, {0.8f, 0, 0.6f, 0}},
      {{0, 0, 0, 1.00009f}, {1.00009f, 0, 0, 0}},  // squared length within 2e-4 of 1: as it is
  };
  for (const auto& c : cases) {
    const glm::quat q = to_unit_quat(c.in);
    // The bytes are compared, so a rounding difference or a negative zero fails where a comparison
    // with a tolerance would pass.
    EXPECT_EQ(std::memcmp(&q, &c.out, sizeof q), 0)
        << c.in.x << " " << c.in.y << " " << c.in.z << " " << c.in.w << " gave " << q.w << " "
        << q.x << " " << q.y << " " << q.z;
  }
}

// One number fills the pose and the field of view, so a later check can tell from any component
// which view it came from.
XrView view(float value) {
  XrView v{XR_TYPE_VIEW};
  v.pose.orientation = {value, 0, 0, 1};
  v.pose.position = {value, value, value};
  v.fov = {-value, value, value, -value};
  return v;
}

TEST(MergeLocatedViews, EachValidityBitReplacesItsHalfOnly) {
  // Stored views carry 1 and 2, located ones 5, 6 and 7. The extra located view shows whether the
  // list was replaced or merged in place.
  const std::vector<XrView> stored{view(1), view(2)};
  const std::vector<XrView> located{view(5), view(6), view(7)};
  constexpr auto orientation = XR_VIEW_STATE_ORIENTATION_VALID_BIT;
  constexpr auto position = XR_VIEW_STATE_POSITION_VALID_BIT;

  auto both = stored;
  merge_located_views(both, located, orientation | position);
  ASSERT_EQ(both.size(), 3u) << "the whole new list, every view";
  EXPECT_EQ(both[2].fov.angleRight, 7);

  // With one bit the stored list keeps its length: view 7 is ignored, and the second view takes 6
  // for its orientation but keeps 2 for its position and field of view.
  auto turned = stored;
  merge_located_views(turned, located, orientation);
  ASSERT_EQ(turned.size(), 2u);
  EXPECT_EQ(turned[1].pose.orientation.x, 6);
  EXPECT_EQ(turned[1].pose.position.x, 2);
  EXPECT_EQ(turned[1].fov.angleRight, 2);

  // The mirror case: the position comes from the located view 5 and the orientation stays at 1.
  auto moved = stored;
  merge_located_views(moved, located, position);
  EXPECT_EQ(moved[0].pose.orientation.x, 1);
  EXPECT_EQ(moved[0].pose.position.z, 5);

  // Without a validity bit the located views are not used at all.
  auto unchanged = stored;
  merge_located_views(unchanged, located, 0);
  EXPECT_EQ(unchanged[0].pose.position.x, 1);

  std::vector<XrView> empty;
  merge_located_views(empty, located, orientation);
  EXPECT_TRUE(empty.empty()) << "nothing stored, nothing to turn";
}

TEST(StereoProjectionLayerSource, GivesNothingWithoutItsResourcesOrTwoViews) {
  engine::World render;
  const StereoProjectionLayerSource source;
  // The world is still empty here, so the source must cope with every resource being absent.
  EXPECT_EQ(source.get(render), nullptr);
  render.insert_resource(xr_core::XrPrimaryReferenceSpace{{xr_core::XrSpace::from_raw(7)}});
  render.insert_resource(
      OxrCurrentSessionConfig{renderer::TextureFormatKind::Rgba8UnormSrgb, {64, 48}});
  render.insert_resource(OxrSwapchain{});
  // The other resources are now present and a single view is stored, one fewer than a stereo layer
  // needs.
  render.insert_resource(OxrViews{{view(1)}});
  EXPECT_EQ(source.get(render), nullptr) << "one view";
}

}  // namespace
}  // namespace openxr_binding
