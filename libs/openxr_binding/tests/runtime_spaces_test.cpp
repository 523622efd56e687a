// Spaces kept alive past their owner and located every frame, through the loader against the
// test runtime: the destroy entry is patched once, a kept space is not destroyed by its owner's
// release, a destroy request reaches the runtime, and the instance takes its kept spaces along.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>

#include "engine/one_shot.h"
#include "logging_testing/log_capture.h"
#include "openxr_binding/error.h"
#include "openxr_binding/spaces.h"
#include "xr_engine.h"

namespace openxr_binding {
namespace {

using testing::XrEngine;
using xr_core::XrState;

constexpr XrSpaceLocationFlags kAll =
    XR_SPACE_LOCATION_ORIENTATION_VALID_BIT | XR_SPACE_LOCATION_POSITION_VALID_BIT |
    XR_SPACE_LOCATION_ORIENTATION_TRACKED_BIT | XR_SPACE_LOCATION_POSITION_TRACKED_BIT;

struct SpacesEngine {
  logging::testing::LogCapture log;
  std::optional<XrEngine> xr;

  SpacesEngine() {
    xr.emplace(
        R"({"view_width": 64, "view_height": 48})", OxrExtensionSet::of({"XR_EXT_hand_tracking"}),
        [](engine::App& app) { app.add_plugins(OxrSpatialPlugin{}, OxrSpacePatchingPlugin{}); });
  }
  engine::World& world() { return xr->app.world(); }
  bool running() {
    return xr->frames_until([&] {
      const auto* state = world().get_resource<XrState>();
      return state && *state == XrState{XrState::Running} &&
             world().get_resource<xr_core::XrPrimaryReferenceSpace>() != nullptr;
    });
  }
  // A new space of the head, owned.
  OxrSpaceHandle view_space() {
    const auto& session = world().resource<OxrSession>().session;
    XrReferenceSpaceCreateInfo info{XR_TYPE_REFERENCE_SPACE_CREATE_INFO};
    info.referenceSpaceType = XR_REFERENCE_SPACE_TYPE_VIEW;
    info.poseInReferenceSpace.orientation.w = 1;
    XrSpace space = XR_NULL_HANDLE;
    EXPECT_EQ(session->instance()->fp().create_reference_space(session->handle(), &info, &space),
              XR_SUCCESS);
    return OxrSpaceHandle(session, space);
  }
  long lines(std::string_view text) const {
    return std::ranges::count(log.texts("openxr_binding"), text);
  }
};

TEST(RuntimeSpaces, KeptSpacesLiveUntilDestroyedAndFollowTheRuntime) {
  SpacesEngine t;
  ASSERT_TRUE(t.running());
  engine::World& world = t.world();
  const OxrInstance& instance = world.resource<OxrInstance>();
  EXPECT_EQ(instance.instance->fp().destroy_space, &patched_destroy_space);

  // An owner whose space was never kept destroys it.
  EXPECT_EQ(t.view_space().release(), XR_SUCCESS);
  EXPECT_EQ(t.xr->runtime.destroyed("XrSpace"), 1u);

  const xr_core::XrSpace head = into_xr_space(t.view_space());
  EXPECT_EQ(t.lines("Inject Worked, not destroying space"), 1);
  EXPECT_EQ(t.xr->runtime.destroyed("XrSpace"), 1u) << "the runtime never saw the release";
  EXPECT_TRUE(is_kept_alive(head));

  const engine::Entity entity = world.spawn(head, xr_core::XrVelocity{});
  ASSERT_TRUE(
      t.xr->frames_until([&] { return world.get<OxrSpaceLocationFlags>(entity)->flags == kAll; }));
  EXPECT_NEAR(world.get<engine::Transform>(entity)->translation.y, 1.6f, 1e-5f)
      << "the head stands 1.6 m over the stage";
  EXPECT_EQ(*world.get<xr_core::XrSpaceVelocityFlags>(entity),
            (xr_core::XrSpaceVelocityFlags{true, true}));
  EXPECT_NE(world.get<OxrSpaceVelocityFlags>(entity), nullptr);

  const float moved[7] = {0, 0, 0, 1, 0.5f, 0, 0};
  t.xr->runtime.set_head_pose(moved);
  ASSERT_TRUE(t.xr->frames_until([&] {
    return std::abs(world.get<engine::Transform>(entity)->translation.x - 0.5f) < 1e-5f;
  }));

  // A position that is not a number keeps the last one and counts as untracked.
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float lost[7] = {0, 0, 0, 1, nan, 0, 0};
  t.xr->runtime.set_head_pose(lost);
  ASSERT_TRUE(t.xr->frames_until(
      [&] { return !world.get<xr_core::XrSpaceLocationFlags>(entity)->position_tracked; }));
  EXPECT_TRUE(world.get<xr_core::XrSpaceLocationFlags>(entity)->orientation_tracked);
  const glm::vec3 kept = world.get<engine::Transform>(entity)->translation;
  EXPECT_NEAR(kept.x, 0.5f, 1e-5f);
  EXPECT_NEAR(kept.y, 1.6f, 1e-5f);
  t.xr->runtime.set_head_pose(moved);
  world.despawn(entity);

  // A second patch changes nothing: the entry still reaches the runtime, not itself.
  const auto again = engine::register_system(world, engine::fn<patch_destroy_space>);
  ASSERT_TRUE(engine::run_system(world, again).has_value());
  EXPECT_EQ(instance.instance->fp().destroy_space, &patched_destroy_space);
  EXPECT_TRUE(is_kept_alive(head)) << "the kept spaces stay";

  world.write_message(xr_core::XrDestroySpace{head});
  ASSERT_TRUE(t.xr->frames_until([&] { return t.xr->runtime.destroyed("XrSpace") == 2; }));
  EXPECT_FALSE(is_kept_alive(head));
  // Gone in the runtime: refused (the validation layer reports the unknown handle too).
  world.write_message(xr_core::XrDestroySpace{head});
  const std::string refused =
      "error while destroying space: " + xr_result_description(XR_ERROR_HANDLE_INVALID);
  ASSERT_TRUE(t.xr->frames_until([&] { return t.lines(refused) == 1; }));
  EXPECT_EQ(t.xr->runtime.destroyed("XrSpace"), 2u);

  // The instance's end empties the set.
  const xr_core::XrSpace last = into_xr_space(t.view_space());
  EXPECT_TRUE(is_kept_alive(last));
  world.write_message(engine::AppExit::success());
  ASSERT_TRUE(t.xr->frames_until([&] { return t.xr->runtime.destroyed("XrSession") == 1; }));
  EXPECT_TRUE(is_kept_alive(last)) << "a session's end keeps them";
  t.xr.reset();
  EXPECT_EQ(testing::TestRuntime::load().destroyed("XrInstance"), 1u);
  EXPECT_FALSE(is_kept_alive(last));
}

}  // namespace
}  // namespace openxr_binding
