/*
 * Checks how local transforms become global ones down a hierarchy, and how a direction and an up
 * vector become a rotation. The propagation test builds its tree first and then runs a frame,
 * because global transforms are read as of the last update(). The look_to checks need no app: they
 * work on single Transform values and compare the resulting axes.
 */
#include "engine_scene/transform.h"

#include <cmath>
#include <numbers>

#include <gtest/gtest.h>
#include <glm/gtc/epsilon.hpp>

#include "engine/engine.h"
#include "engine_scene/scene.h"

namespace engine {
namespace {

constexpr float kPi = std::numbers::pi_v<float>;

// Compares each component on its own, to within 1e-5, and names the case and the actual value on
// failure.
void expect_near(glm::vec3 actual, glm::vec3 expected, const char* what) {
  EXPECT_TRUE(glm::all(glm::epsilonEqual(actual, expected, 1e-5f)))
      << what << ": (" << actual.x << ", " << actual.y << ", " << actual.z << ")";
}

TEST(TransformPropagation, ThreeLevelsComposeParentFirst) {
  App app;
  app.add_plugins(TransformPlugin{});
  World& world = app.world();
  const Entity root = world.spawn(
      Transform{glm::vec3(10, 0, 0), glm::angleAxis(kPi / 2, glm::vec3(0, 1, 0)), glm::vec3(2)});
  const Entity child = world.spawn(Transform::from_xyz(0, 0, -1));
  const Entity grandchild = world.spawn(Transform::from_xyz(1, 0, 0));
  const Entity loose = world.spawn(Transform::from_xyz(0, 5, 0));
  world.set_parent(child, root);
  world.set_parent(grandchild, child);
  app.update();

  // The root turns -z into -x and doubles lengths: the child sits 2 along -x of the root.
  expect_near(world.get<GlobalTransform>(root)->translation(), {10, 0, 0}, "root");
  // The offset (0, 0, -1) is doubled, then turned to (-2, 0, 0), then moved by 10 to x = 8.
  expect_near(world.get<GlobalTransform>(child)->translation(), {8, 0, 0}, "child");
  // The root's turn also takes +x into -z, so (1, 0, 0) becomes (0, 0, -2) as seen from the child.
  expect_near(world.get<GlobalTransform>(grandchild)->translation(), {8, 0, -2}, "grandchild");
  expect_near(world.get<GlobalTransform>(loose)->translation(), {0, 5, 0}, "no parent");
  expect_near(world.get<GlobalTransform>(grandchild)->to_transform().scale, {2, 2, 2}, "scale");

  // Only the root is written, so the child can move only through propagation in the next frame.
  world.get<Transform>(root)->translation = {0, 0, 0};
  world.remove_parent(grandchild);
  app.update();
  expect_near(world.get<GlobalTransform>(child)->translation(), {-2, 0, 0}, "follows the root");
  // Once detached, the local transform counts as the global one. The former place in the world,
  // (8, 0, -2), is not kept.
  expect_near(world.get<GlobalTransform>(grandchild)->translation(), {1, 0, 0}, "detached");
}

TEST(LookTo, PointsMinusZAlongTheDirectionWithFallbacks) {
  const float nan = std::nanf("");
  struct Case {
    const char* name;
    glm::vec3 direction, up;
    glm::vec3 forward, expected_up;
  };
  // Directions need not have unit length, and an up vector loses its part along the direction: (0,
  // 1, 1) seen along -z leaves +y.
  const Case cases[] = {
      {"plain", {1, 0, 0}, {0, 1, 0}, {1, 0, 0}, {0, 1, 0}},
      {"up leaning", {0, 0, -2}, {0, 1, 1}, {0, 0, -1}, {0, 1, 0}},
      {"zero direction looks along -z", {0, 0, 0}, {0, 1, 0}, {0, 0, -1}, {0, 1, 0}},
      {"unusable up counts as +y", {1, 0, 0}, {0, 0, 0}, {1, 0, 0}, {0, 1, 0}},
      {"up not a number counts as +y", {0, 0, 1}, {nan, 0, 0}, {0, 0, 1}, {0, 1, 0}},
      {"panel up", {0, 0, 1}, {0, -1, 0}, {0, 0, 1}, {0, -1, 0}},
  };
  for (const Case& test : cases) {
    Transform transform;
    transform.look_to(test.direction, test.up);
    expect_near(transform.forward(), test.forward, test.name);
    expect_near(transform.up(), test.expected_up, test.name);
  }

  // An up along the direction still gives a proper rotation looking that way.
  Transform down;
  // With up parallel to the direction no particular roll is defined, so the checks ask only for an
  // up at right angles and a unit quaternion.
  down.look_to({0, -1, 0}, {0, 1, 0});
  expect_near(down.forward(), {0, -1, 0}, "up along the direction");
  EXPECT_NEAR(glm::dot(down.up(), down.forward()), 0.0f, 1e-5f);
  EXPECT_NEAR(glm::length(down.rotation), 1.0f, 1e-5f);

  Transform at = Transform::from_xyz(0, 0, 5).looking_at({0, 0, 0}, {0, 1, 0});
  expect_near(at.forward(), {0, 0, -1}, "looking_at");
}

}  // namespace
}  // namespace engine
