#pragma once

// Pointer picking on meshes. Pointer input (from the primary window's cursor and mouse buttons,
// or written directly as `PointerInput` messages) is cast as a ray from the cameras of the
// pointer's window, the camera of highest order first, onto the meshes (triangles, both faces);
// the nearest hit of the first camera that hits anything is the entity under the pointer.
// A press triggers `Press` on it, a release `Release`, and a release over the entity that was
// pressed also `Click` with the time between (the frame clock). The triggers reach the
// observers of the entity and of its ancestors, so a panel hears clicks on its children.
// No press is dispatched while the immediate-mode UI claims the pointer (`UiInputCapture`).
//
//   commands.spawn(Mesh3d{quad}, Transform{}).observe(fn<pointer_click>);
//   void pointer_click(On<Click> click, ...) { click->hit.position; click->duration; }

#include <chrono>
#include <cstddef>
#include <optional>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "engine_scene/camera.h"
#include "engine_scene/mesh.h"
#include "engine_scene/visibility.h"

namespace engine {

enum class PointerButton { primary, secondary, middle };

struct PointerInput {
  enum class Action { move, press, release };
  Action action = Action::move;
  PointerButton button = PointerButton::primary;
  glm::vec2 position{0.0f};  // logical pixels from the window's top-left corner
  Entity window;             // a default Entity: the primary window
};

struct HitData {
  Entity camera;
  float depth = 0.0f;  // distance from the camera's near plane along the ray
  glm::vec3 position{0.0f};
  glm::vec3 normal{0.0f};
  glm::vec2 uv{0.0f};        // the mesh's texture coordinate at the hit
  std::size_t triangle = 0;  // the index of the mesh's triangle hit
};

struct Press {
  Entity entity;  // the entity hit
  PointerButton button;
  glm::vec2 pointer_position;
  HitData hit;
};
struct Release {
  Entity entity;
  PointerButton button;
  glm::vec2 pointer_position;
  HitData hit;
};
struct Click {
  Entity entity;
  PointerButton button;
  glm::vec2 pointer_position;
  HitData hit;
  std::chrono::nanoseconds duration;  // from the press
};

// `Pickable{false}` keeps an entity from the pointer (rays pass through it).
struct Pickable {
  bool enabled = true;
};

struct PointerHit {
  Entity entity;
  HitData hit;
};

using PickCameras = Query<Entity, const Camera&, const Projection&, const GlobalTransform&>;
using PickTargets = Query<Entity, const Mesh3d&, const GlobalTransform&, const Aabb*,
                          const InheritedVisibility*, const Pickable*>;

// What the immediate-mode UI claimed in its last frame; present while there is a UI.
struct UiInputCapture {
  bool pointer_over_area = false;
  bool wants_pointer_input = false;
  bool using_pointer = false;
  bool wants_keyboard_input = false;
  bool context_menu_open = false;

  bool claims_pointer() const { return pointer_over_area || wants_pointer_input || using_pointer; }
  bool any() const { return claims_pointer() || wants_keyboard_input || context_menu_open; }
};

// The nearest hit of a world ray among the targets, reported as seen from `camera`.
std::optional<PointerHit> cast_world_ray(const Ray3d& ray, Entity camera,
                                         const PickTargets& targets, const Assets<Mesh>& meshes);

// The entity under a pointer position of a window (a default Entity for the primary one).
std::optional<PointerHit> pick(const PickCameras& cameras, const PickTargets& targets,
                               const Assets<Mesh>& meshes, Entity window, Entity primary_window,
                               glm::vec2 position);

inline constexpr SystemSet PickingSystems{"PickingSystems"};

struct PickingPlugin {
  void build(App& app) const;
};

}  // namespace engine
