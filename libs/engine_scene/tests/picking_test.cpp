/*
 * Sends pointer and mouse messages at quads in front of the fixture's camera and checks the press,
 * click and release events that result. Observers attached by listen() copy each event into the
 * Heard resource, which the tests read after the frame has run. Order matters: an entity needs one
 * frame to get its place in the world before the pointer can hit it, and each further frame moves
 * the clock by 10 ms, which is where the click durations come from. The last two tests go below
 * the events and cast rays themselves, through a system and on a bare mesh.
 */
#include "engine_scene/picking.h"

#include <chrono>
#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/one_shot.h"
#include "scene_fixture.h"

namespace engine {
namespace {

using namespace std::chrono_literals;

// Kept as a resource because the observers run inside the world and reach it through ResMut.
// clicks and click_observers grow together, so equal indices belong to the same call of an
// observer.
struct Heard {
  std::vector<Press> presses;
  std::vector<Click> clicks;
  std::vector<Entity> click_observers;  // the entity each click observer was attached to
  int releases = 0;
};

class PickingTest : public test_support::SceneTest {
 protected:
  PickingTest() {
    // The observers that listen() attaches ask for this resource, so it is there before any of
    // them can run.
    world().init_resource<Heard>();
    app.update();  // the camera takes the window's size
  }
  // The mesh spans -1 to 1 in x and y, so at scale 1 a hit at local x has the texture coordinate
  // 0.5 + x / 2. Each call runs one frame, which also advances the clock.
  Entity spawn_quad(Transform place) {
    const Entity quad = world().spawn(Mesh3d{add_mesh(Mesh::rectangle(2, 2))}, place);
    listen(quad);
    app.update();  // placed in the world (PostUpdate) before the pointer reaches it
    return quad;
  }
  void listen(Entity entity) {
    world().observe(entity, named("pressed", [](On<Press> press, ResMut<Heard> heard) {
                      heard->presses.push_back(*press);
                    }));
    world().observe(entity, named("clicked", [](On<Click> click, ResMut<Heard> heard) {
                      heard->clicks.push_back(*click);
                      // target() is the entity whose observer is running. It differs from the
                      // click's own entity when the event has climbed up from a child.
                      heard->click_observers.push_back(click.target());
                    }));
    world().observe(entity,
                    named("released", [](On<Release>, ResMut<Heard> heard) { ++heard->releases; }));
  }
  // Writes one message and runs one frame, so the events have been heard on return and two calls
  // in a row lie 10 ms apart.
  void pointer(PointerInput::Action action, glm::vec2 position) {
    world().write_message(PointerInput{action, PointerButton::primary, position});
    app.update();
  }
  const Heard& heard() { return world().resource<Heard>(); }
};

TEST_F(PickingTest, PressAndReleaseOnAQuadFirePressAndClickWithHitAndDuration) {
  const Entity quad = spawn_quad(Transform{});
  pointer(PointerInput::Action::press, {500, 300});
  ASSERT_EQ(heard().presses.size(), 1u);
  // This reference points into the vector and holds only until another press is recorded, since
  // push_back may move the elements.
  const Press& press = heard().presses[0];
  EXPECT_EQ(press.entity, quad);
  EXPECT_EQ(press.hit.camera, camera);
  // x = 0.25 of the half width at distance 5: 0.25 * (4 / 3) * 5 * tan(pi / 8).
  EXPECT_NEAR(press.hit.position.x, 0.690356f, 1e-4f);
  EXPECT_NEAR(press.hit.position.y, 0.0f, 1e-5f);
  EXPECT_NEAR(press.hit.position.z, 0.0f, 1e-5f);
  EXPECT_NEAR(press.hit.normal.z, 1.0f, 1e-5f) << "facing the camera";
  EXPECT_NEAR(press.hit.uv.x, 0.5f + 0.690356f / 2, 1e-4f) << "texture (0, 0) at the top left";
  EXPECT_NEAR(press.hit.uv.y, 0.5f, 1e-4f);
  EXPECT_EQ(press.hit.triangle, 0u) << "the lower right half of the rectangle";
  EXPECT_TRUE(heard().clicks.empty());

  // Two idle frames and the one run by the release make up the 30 ms.
  app.update();
  app.update();
  // The release comes at the window's centre, away from the press but still on the quad. The click
  // reports this second position and hit, not those of the press.
  pointer(PointerInput::Action::release, {400, 300});
  ASSERT_EQ(heard().clicks.size(), 1u);
  const Click& click = heard().clicks[0];
  EXPECT_EQ(click.entity, quad);
  EXPECT_EQ(click.duration, 30ms) << "three 10 ms frames after the press";
  EXPECT_EQ(click.pointer_position, glm::vec2(400, 300));
  EXPECT_NEAR(click.hit.position.x, 0.0f, 1e-5f);
  // The quad is 5 from the camera, so a depth of 4.9 puts the near plane 0.1 in front of it.
  EXPECT_NEAR(click.hit.depth, 4.9f, 1e-4f) << "from the near plane";
  EXPECT_EQ(heard().releases, 1);
}

TEST_F(PickingTest, NoClickWhenReleasedElsewhereAndTheNearestMeshWins) {
  // The pointer at the window's centre looks down the z axis. That line crosses the front quad,
  // which covers x from -0.5 to 1.5 at z = 0, and then the back one at z = -1.
  const Entity back = spawn_quad(Transform::from_xyz(0, 0, -1));
  const Entity front = spawn_quad(Transform::from_xyz(0.5f, 0, 0));
  pointer(PointerInput::Action::press, {400, 300});
  pointer(PointerInput::Action::release, {5, 5});  // off both quads
  ASSERT_EQ(heard().presses.size(), 1u);
  EXPECT_EQ(heard().presses[0].entity, front);
  EXPECT_TRUE(heard().clicks.empty());
  // A release over empty space reaches neither quad, not even the one that was pressed.
  EXPECT_EQ(heard().releases, 0);

  world().insert(front, Pickable{false});
  pointer(PointerInput::Action::press, {400, 300});
  EXPECT_EQ(heard().presses.back().entity, back) << "the ray passes the unpickable one";
}

TEST_F(PickingTest, ClicksOnAChildReachTheObserversOfItsAncestors) {
  // Only the knob has a mesh to hit and only the panel, two levels up, has observers, so whatever
  // is heard must have climbed through the frame.
  const Entity panel = world().spawn(Transform{});
  const Entity frame = world().spawn(Transform{});
  const Entity knob = world().spawn(Mesh3d{add_mesh(Mesh::rectangle(1, 1))}, Transform{});
  world().set_parent(frame, panel);
  world().set_parent(knob, frame);
  listen(panel);
  // The knob did not come from spawn_quad, so the frame that places it has to be run here.
  app.update();
  pointer(PointerInput::Action::press, {400, 300});
  pointer(PointerInput::Action::release, {400, 300});
  ASSERT_EQ(heard().clicks.size(), 1u);
  EXPECT_EQ(heard().clicks[0].entity, knob) << "the entity hit";
  EXPECT_EQ(heard().click_observers, std::vector<Entity>{panel}) << "heard by the ancestor";
  EXPECT_EQ(heard().clicks[0].duration, 10ms);
}

TEST_F(PickingTest, TheWindowsCursorAndMouseButtonsDriveThePointer) {
  const Entity quad = spawn_quad(Transform{});
  const Entity window = *world().query<Entity, With<PrimaryWindow>>().single();
  // The button messages below carry no position, so the hit depends on the cursor stored in the
  // window.
  world().get<Window>(window)->cursor_position = glm::vec2(400, 300);
  world().write_message(MouseButtonInput{MouseButton::Left, ButtonState::pressed, window});
  app.update();
  world().write_message(MouseButtonInput{MouseButton::Left, ButtonState::released, window});
  app.update();
  ASSERT_EQ(heard().clicks.size(), 1u);
  EXPECT_EQ(heard().clicks[0].entity, quad);
  EXPECT_EQ(heard().clicks[0].button, PointerButton::primary);
}

TEST_F(PickingTest, NoPressWhileTheUiClaimsThePointer) {
  const Entity quad = spawn_quad(Transform{});
  const Entity window = *world().query<Entity, With<PrimaryWindow>>().single();
  world().get<Window>(window)->cursor_position = glm::vec2(400, 300);
  // Press and release get a frame each, as with a real click that spans frames.
  auto click = [&] {
    world().write_message(MouseButtonInput{MouseButton::Left, ButtonState::pressed, window});
    app.update();
    world().write_message(MouseButtonInput{MouseButton::Left, ButtonState::released, window});
    app.update();
  };
  // Each claim sets one flag alone, so each must be enough by itself to hold the press back. No
  // events are cleared in between: one press getting through in any round would fail the checks
  // below.
  for (const UiInputCapture claim :
       {UiInputCapture{.pointer_over_area = true}, UiInputCapture{.wants_pointer_input = true},
        UiInputCapture{.using_pointer = true}}) {
    world().insert_resource(claim);
    click();
  }
  EXPECT_TRUE(heard().presses.empty());
  EXPECT_TRUE(heard().clicks.empty()) << "a release without its press is no click";

  // This value replaces the last claim, so the pointer flags are off again.
  world().insert_resource(UiInputCapture{.wants_keyboard_input = true});
  click();
  ASSERT_EQ(heard().clicks.size(), 1u) << "the keyboard's claim leaves the pointer";
  EXPECT_EQ(heard().clicks[0].entity, quad);
}

// A world ray aimed at a texel of a placed rectangle reports that texel.
TEST_F(PickingTest, AWorldRayCastReportsTheTextureCoordinateOfItsHit) {
  // Shift, turn and uneven scale together make the result depend on the whole matrix being undone.
  Transform place = Transform::from_xyz(1.0f, -0.5f, -2.0f);
  place.rotation = glm::angleAxis(1.0f, glm::normalize(glm::vec3(0.3f, 1.0f, 0.2f)));
  place.scale = glm::vec3(2.0f, 0.5f, 1.0f);
  const Entity quad = spawn_quad(place);
  // Valid only because spawn_quad has run a frame, which computes the global transform.
  const glm::mat4 matrix = world().get<GlobalTransform>(quad)->matrix();
  // The cast needs system parameters, so it is registered as a system and run once per ray, with
  // the ray as its input.
  const auto cast = register_system(
      world(), named("cast", [this](In<Ray3d> ray, PickTargets targets, Res<Assets<Mesh>> meshes) {
        return cast_world_ray(*ray, camera, targets, *meshes);
      }));
  for (const glm::vec2 uv :
       {glm::vec2(0.5f, 0.5f), glm::vec2(0.1f, 0.8f), glm::vec2(0.95f, 0.05f)}) {
    // Texture v runs down from the top while y runs up, hence 1 - 2v: (0.1, 0.8) becomes the local
    // point (-0.8, -0.6).
    const glm::vec3 aim = glm::vec3(matrix * glm::vec4(2 * uv.x - 1, 1 - 2 * uv.y, 0, 1));
    const glm::vec3 origin(0.3f, 0.4f, 5.0f);
    const Ray3d ray{origin, glm::normalize(aim - origin)};
    const auto cast_hit = run_system_with(world(), cast, ray);
    ASSERT_TRUE(cast_hit.has_value());
    // Two layers are unwrapped: the outer one is the outcome of running the system, the inner one
    // is empty when the ray hits nothing.
    const std::optional<PointerHit>& hit = *cast_hit;
    ASSERT_TRUE(hit.has_value()) << uv.x << ", " << uv.y;
    EXPECT_EQ(hit->entity, quad);
    EXPECT_EQ(hit->hit.camera, camera);
    EXPECT_NEAR(hit->hit.uv.x, uv.x, 1e-4f);
    EXPECT_NEAR(hit->hit.uv.y, uv.y, 1e-4f);
    EXPECT_NEAR(glm::distance(hit->hit.position, aim), 0.0f, 1e-4f);
  }
}

// Rows of quads bent into half a circle, meeting at y = 0, turned half a turn about X as panels
// are: rays aimed along the shared edge from anywhere in front hit one of the two triangles beside
// it.
TEST(MeshRayCast, RaysAlongASharedEdgeDoNotFallThrough) {
  Mesh rows;
  for (const float y : {-0.5f, 0.0f, 0.5f}) {
    for (int k = 0; k <= 8; ++k) {
      // Nine columns span -pi / 2 to pi / 2. The radius times pi is 2, so the arc is 2 long.
      const float a = (k / 8.0f - 0.5f) * 3.1415927f;  // bent into half a circle
      rows.positions.emplace_back(0.63661975f * std::sin(a), y,
                                  -0.63661975f * (1.0f - std::cos(a)));
      rows.normals.emplace_back(-std::sin(a), 0.0f, -std::cos(a));
      rows.uvs.emplace_back(k / 8.0f, y + 0.5f);
    }
  }
  for (std::uint32_t r = 0; r < 2; ++r) {
    for (std::uint32_t k = 0; k < 8; ++k) {
      // Nine vertices make a row, so i + 9 is the one above i: r = 1, k = 2 gives 11, 20, 12 and
      // 12, 20, 21. Both rows of quads use the same vertices at y = 0. The winding faces -z, which
      // the half turn below brings round to the rays' origin.
      const std::uint32_t i = r * 9 + k;
      rows.indices.insert(rows.indices.end(), {i, i + 9, i + 1, i + 1, i + 9, i + 10});
    }
  }
  Transform place = Transform::from_xyz(0.0f, 0.0f, -2.0f);
  // w comes first and is not quite zero, as for a half turn computed in floats. The turned edge is
  // therefore slightly off y = 0, while the rays run exactly in that plane.
  place.rotation = glm::quat(-4.371139e-8f, 1.0f, 0.0f, 0.0f);
  const glm::mat4 matrix = place.compute_matrix();
  int missed = 0;
  for (int i = 0; i <= 200; ++i) {
    // 3.1 is a little less than pi, which keeps all 201 rays off the outer ends of the arc.
    const float a = (i / 200.0f - 0.5f) * 3.1f;
    const glm::vec3 aim = glm::vec3(matrix * glm::vec4(0.63661975f * std::sin(a), 0.0f,
                                                       -0.63661975f * (1.0f - std::cos(a)), 1.0f));
    const Ray3d ray{glm::vec3(0.0f), glm::normalize(glm::vec3(aim.x, 0.0f, aim.z))};
    const auto hit = rows.cast_ray(ray, matrix);
    if (!hit) {
      ++missed;
      continue;
    }
    // The shared edge has v = 0 + 0.5, whichever of the two neighbouring triangles reports the
    // hit.
    EXPECT_NEAR(hit->uv.y, 0.5f, 1e-4f);
  }
  EXPECT_EQ(missed, 0);
}

}  // namespace
}  // namespace engine
