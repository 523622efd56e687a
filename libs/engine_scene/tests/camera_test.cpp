/*
 * Tests how cameras take their size from a window or image, how viewport points become world rays
 * and back, how custom projections are updated and copied, and how colours are converted to
 * linear. Camera tests run the app first, since an update is what fills in the viewport size, the
 * projection and the world transform that the ray functions read. The projection copy and colour
 * tests work on plain values.
 */
#include "engine_scene/camera.h"

#include <memory>

#include <gtest/gtest.h>
#include <glm/gtc/epsilon.hpp>

#include "scene_fixture.h"

namespace engine {
namespace {

class CameraTest : public test_support::SceneTest {};

TEST_F(CameraTest, TakesItsWindowsSizeAndAspectRatio) {
  app.update();
  const Camera& taken = *world().get<Camera>(camera);
  EXPECT_EQ(taken.viewport_size, glm::vec2(800, 600));
  EXPECT_FLOAT_EQ(world().get<Projection>(camera)->perspective()->aspect_ratio, 800.0f / 600.0f);

  const Entity window = *world().query<Entity, With<PrimaryWindow>>().single();
  world().get<Window>(window)->resolution = {1000, 1000, 2.0f};
  app.update();
  // 1000 physical pixels at a scale factor of 2 are 500 logical ones.
  EXPECT_EQ(world().get<Camera>(camera)->viewport_size, glm::vec2(500, 500)) << "logical pixels";
  EXPECT_FLOAT_EQ(world().get<Camera>(camera)->scale_factor, 2.0f);
}

TEST_F(CameraTest, RaysFromViewportPointsAndBack) {
  app.update();
  const Camera& view = *world().get<Camera>(camera);
  const Projection& projection = *world().get<Projection>(camera);
  const GlobalTransform& place = *world().get<GlobalTransform>(camera);

  // (400, 300) is the middle of the 800 x 600 viewport, so the ray runs straight along the
  // camera's view direction.
  const auto center = viewport_to_world(view, projection, place, {400, 300});
  ASSERT_TRUE(center);
  EXPECT_TRUE(glm::all(glm::epsilonEqual(center->direction, glm::vec3(0, 0, -1), 1e-5f)));
  // The ray starts on the near plane, 0.1 in front of the camera at z = 5, not at the camera
  // itself.
  EXPECT_NEAR(center->origin.z, 4.9f, 1e-4f) << "on the near plane";

  for (const glm::vec2 point : {glm::vec2(0, 0), glm::vec2(800, 600), glm::vec2(123, 456)}) {
    const auto ray = viewport_to_world(view, projection, place, point);
    ASSERT_TRUE(ray);
    EXPECT_NEAR(glm::length(ray->direction), 1.0f, 1e-5f);
    // Each point along the ray projects to the same viewport point, so the distance 7 is
    // arbitrary. The tolerance is in pixels and looser than for directions.
    const auto back = world_to_viewport(view, projection, place, ray->at(7));
    ASSERT_TRUE(back);
    EXPECT_NEAR(back->x, point.x, 1e-2f);
    EXPECT_NEAR(back->y, point.y, 1e-2f);
  }
  // The camera looks towards -z from z = 5, so z = 10 lies behind it.
  EXPECT_FALSE(world_to_viewport(view, projection, place, {0, 0, 10})) << "behind";
  EXPECT_FALSE(viewport_to_world(Camera{}, projection, place, {0, 0})) << "no size yet";
}

// Records the size it was last given and how often, so that tests can tell whether updates reach
// it and whether two projections share one object.
class FixedProjection final : public CustomProjection {
 public:
  glm::mat4 clip_from_view() const override {
    return PerspectiveProjection{.aspect_ratio = width / height}.clip_from_view();
  }
  void update(float new_width, float new_height) override {
    width = new_width;
    height = new_height;
    ++updates;
  }
  std::unique_ptr<CustomProjection> clone() const override {
    // The copy takes the update count along, which the copy test relies on.
    return std::make_unique<FixedProjection>(*this);
  }
  float width = 1;
  float height = 1;
  int updates = 0;
};

TEST_F(CameraTest, CustomProjectionsAndImageTargets) {
  *world().get<Projection>(camera) = Projection(FixedProjection{});
  const Handle<Image> target = world().resource_mut<Assets<Image>>().add(
      *Image::filled(64, 32, ImageFormat::rgba8_srgb, {0, 0, 0, 255}));
  // Its target is an image, so the viewport size comes from the 64 x 32 pixels and not from the
  // window.
  const Entity offscreen = world().spawn(Camera{.target = target}, Projection{}, Transform{});
  app.update();
  const Projection& projection = *world().get<Projection>(camera);
  const FixedProjection* custom = projection.custom<FixedProjection>();
  ASSERT_NE(custom, nullptr);
  // One frame leads to exactly one update for the new projection, with the window's size.
  EXPECT_EQ(custom->updates, 1);
  EXPECT_FLOAT_EQ(custom->width, 800.0f);
  EXPECT_EQ(projection.perspective(), nullptr);
  EXPECT_EQ(world().get<Camera>(offscreen)->viewport_size, glm::vec2(64, 32));
}

TEST(ProjectionTest, ACopyHoldsACustomObjectOfItsOwn) {
  Projection left(FixedProjection{});
  left.update(100, 50);
  // The copy starts with a count of 1 and its own update makes it 2; a shared object would show 2,
  // and the new width, on the left too.
  Projection right = left;
  right.update(30, 10);
  ASSERT_NE(right.custom<FixedProjection>(), nullptr);
  EXPECT_NE(right.custom<FixedProjection>(), left.custom<FixedProjection>());
  EXPECT_FLOAT_EQ(left.custom<FixedProjection>()->width, 100.0f);
  EXPECT_EQ(left.custom<FixedProjection>()->updates, 1);
  EXPECT_FLOAT_EQ(right.custom<FixedProjection>()->width, 30.0f);
  EXPECT_EQ(right.custom<FixedProjection>()->updates, 2);

  Projection perspective;
  perspective = left;  // assignment copies deep as well
  EXPECT_NE(perspective.custom<FixedProjection>(), left.custom<FixedProjection>());
  // Replacing the source with another kind must leave the earlier copy with its custom object.
  left = PerspectiveProjection{};
  EXPECT_EQ(left.custom<FixedProjection>(), nullptr);
  EXPECT_NE(left.perspective(), nullptr);
  EXPECT_EQ(perspective.perspective(), nullptr);
}

TEST(Color, SrgbAndOklchBecomeLinear) {
  const Color gray = Color::srgba(0.5f, 0.5f, 0.5f);
  // By the sRGB curve, ((0.5 + 0.055) / 1.055) ^ 2.4 is about 0.214.
  EXPECT_NEAR(gray.linear.r, 0.2140411f, 1e-6f);
  EXPECT_NEAR(gray.to_srgba().r, 0.5f, 1e-6f);
  // Full lightness without chroma is white, whatever the hue.
  const Color white = Color::oklcha(1.0f, 0.0f, 0.0f);
  EXPECT_NEAR(white.linear.r, 1.0f, 1e-4f);
  EXPECT_NEAR(white.linear.b, 1.0f, 1e-4f);
  // The arguments are lightness, chroma and a hue in degrees. Only the order of the channels is
  // checked, not exact values.
  const Color red_axis = Color::oklcha(0.5232f, 0.1404f, 13.84f);  // a reddish tone
  EXPECT_GT(red_axis.linear.r, red_axis.linear.g);
  EXPECT_GT(red_axis.linear.r, red_axis.linear.b);
}

}  // namespace
}  // namespace engine
