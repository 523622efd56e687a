#pragma once

// An app with the scene plugins, a 800 x 600 primary window, a manual 10 ms frame clock and a
// camera at (0, 0, 5) looking at the origin.

#include <chrono>

#include "engine/engine.h"
#include "engine_scene/scene.h"

namespace engine::test_support {

class SceneTest : public ::testing::Test {
 protected:
  SceneTest() {
    Window window;
    window.resolution = {800, 600, 1.0f};
    app.add_plugins(ScenePlugins{window});
    app.world().resource_mut<TimeUpdate>().manual_step = std::chrono::milliseconds(10);
    camera = world().spawn(Camera{}, Camera3d{}, Projection{},
                           Transform::from_xyz(0, 0, 5).looking_at({0, 0, 0}, {0, 1, 0}));
  }
  World& world() { return app.world(); }
  Handle<Mesh> add_mesh(Mesh mesh) {
    return world().resource_mut<Assets<Mesh>>().add(std::move(mesh));
  }

  App app;
  Entity camera;
};

}  // namespace engine::test_support
