/*
 * Turns mouse buttons into Press, Release and Click events on the mesh under the pointer.
 * `mouse_pointer_input` writes `PointerInput` messages and `dispatch_pointer_input`, chained after
 * it, reads them. For each press or release, `pick` goes through the cameras that show the window,
 * makes a ray and hands it to `cast_world_ray`. Two pieces of state last between runs: the
 * previous cursor position and the entity each button went down on.
 */
#include "engine_scene/picking.h"

#include <algorithm>
#include <array>
#include <vector>

#include "engine/app.h"
#include "engine/time.h"
#include "engine_scene/input.h"

namespace engine {

namespace {

// A null `window` stands for the primary one, so it matches cameras aimed at the primary window as
// well as those naming that entity outright. Cameras that render to an image never match.
bool looks_into(const Camera& camera, Entity window, Entity primary_window) {
  const bool primary = window == Entity{} || window == primary_window;
  if (std::holds_alternative<PrimaryWindowTarget>(camera.target)) return primary;
  if (const Entity* target = std::get_if<Entity>(&camera.target)) {
    return *target == window || (window == Entity{} && *target == primary_window);
  }
  return false;
}

struct CameraView {
  int order;
  Entity entity;
  const Camera* camera;
  const Projection* projection;
  const GlobalTransform* transform;
};

}  // namespace

std::optional<PointerHit> cast_world_ray(const Ray3d& ray, Entity camera,
                                         const PickTargets& targets, const Assets<Mesh>& meshes) {
  std::optional<PointerHit> nearest;
  for (auto [entity, shown, transform, box, inherited, pickable] : targets) {
    if ((pickable && !pickable->enabled) || (inherited && !inherited->visible)) continue;
    if (box) {
      const auto entry = ray_box_distance(ray, box->center, box->half_extents, transform.matrix());
      // The ray can't hit the mesh before it enters the box. With a hit already at 4, a box
      // entered at 6 is skipped, while one entered at 3 still needs its triangles tested.
      if (!entry || (nearest && *entry > nearest->hit.depth)) continue;
    }
    const Mesh* mesh = meshes.get(shown.mesh);
    if (!mesh) continue;
    const std::optional<RayHit> hit = mesh->cast_ray(ray, transform.matrix());
    if (hit && (!nearest || hit->distance < nearest->hit.depth)) {
      nearest = PointerHit{
          entity, HitData{camera, hit->distance, hit->point, hit->normal, hit->uv, hit->triangle}};
    }
  }
  return nearest;
}

std::optional<PointerHit> pick(const PickCameras& cameras, const PickTargets& targets,
                               const Assets<Mesh>& meshes, Entity window, Entity primary_window,
                               glm::vec2 position) {
  std::vector<CameraView> views;
  for (auto [entity, camera, projection, transform] : cameras) {
    if (camera.is_active && looks_into(camera, window, primary_window)) {
      views.push_back({camera.order, entity, &camera, &projection, &transform});
    }
  }
  // Highest `order` first, and the first camera with a hit wins, even if a lower one sees
  // something nearer. The stable sort leaves cameras of equal order in query order.
  std::ranges::stable_sort(views, std::greater<>{}, &CameraView::order);
  for (const CameraView& view : views) {
    const auto ray = viewport_to_world(*view.camera, *view.projection, *view.transform, position);
    if (!ray) continue;
    if (auto hit = cast_world_ray(*ray, view.entity, targets, meshes)) return hit;
  }
  return std::nullopt;
}

namespace {

constexpr std::array<std::pair<MouseButton, PointerButton>, 3> kMouseButtons = {{
    {MouseButton::Left, PointerButton::primary},
    {MouseButton::Right, PointerButton::secondary},
    {MouseButton::Middle, PointerButton::middle},
}};

// The primary window's cursor and mouse buttons as pointer input.
void mouse_pointer_input(Query<Entity, const Window&, With<PrimaryWindow>> windows,
                         Res<ButtonInput<MouseButton>> buttons, MessageWriter<PointerInput> pointer,
                         std::optional<Res<UiInputCapture>> ui,
                         Local<std::optional<glm::vec2>> last_position) {
  const auto window = windows.single();
  if (!window) return;
  const auto [entity, settings] = *window;
  // Forgetting the position when the cursor is gone makes its return count as a move, even to the
  // same spot.
  if (!settings.cursor_position) {
    *last_position = std::nullopt;
    return;
  }
  const glm::vec2 position = *settings.cursor_position;
  if (*last_position != position) {
    pointer.write({PointerInput::Action::move, PointerButton::primary, position, entity});
  }
  *last_position = position;
  const bool ui_claims = ui && (*ui)->claims_pointer();
  for (const auto& [mouse, button] : kMouseButtons) {
    // Only presses are withheld when the interface claims the pointer. Releases still pass, so a
    // press that began on a mesh and ends over the interface doesn't leave its button held.
    if (buttons->just_pressed(mouse) && !ui_claims) {
      pointer.write({PointerInput::Action::press, button, position, entity});
    }
    if (buttons->just_released(mouse)) {
      pointer.write({PointerInput::Action::release, button, position, entity});
    }
  }
}

struct HeldButton {
  Entity entity;
  std::chrono::nanoseconds since;
};
using HeldButtons = std::array<std::optional<HeldButton>, 3>;

void dispatch_pointer_input(MessageReader<PointerInput> inputs, PickCameras cameras,
                            PickTargets targets, Query<Entity, With<PrimaryWindow>> primary,
                            Res<Assets<Mesh>> meshes, Res<Time> time, Local<HeldButtons> held,
                            Commands commands) {
  const Entity primary_window = primary.single().value_or(Entity{});
  for (const PointerInput& input : inputs.read()) {
    if (input.action == PointerInput::Action::move) continue;
    const std::optional<PointerHit> hit =
        pick(cameras, targets, *meshes, input.window, primary_window, input.position);
    // There are three slots, so the numeric values of `PointerButton` must stay below 3.
    std::optional<HeldButton>& button = (*held)[static_cast<std::size_t>(input.button)];
    if (input.action == PointerInput::Action::press) {
      // Done before the hit test, so a press on empty space also drops an older hold and a later
      // release can't pair with it.
      button.reset();
      if (!hit) continue;
      button = HeldButton{hit->entity, time->elapsed()};
      commands.trigger_propagating(Press{hit->entity, input.button, input.position, hit->hit},
                                   hit->entity);
      continue;
    }
    // Taking the hold out before looking at the hit means a release over nothing ends it too.
    const std::optional<HeldButton> pressed = std::exchange(button, std::nullopt);
    if (!hit) continue;
    commands.trigger_propagating(Release{hit->entity, input.button, input.position, hit->hit},
                                 hit->entity);
    // A click needs press and release on the same entity. Pressed at 2.0 s and released at 2.3 s,
    // it reports 0.3 s.
    if (pressed && pressed->entity == hit->entity) {
      commands.trigger_propagating(Click{hit->entity, input.button, input.position, hit->hit,
                                         time->elapsed() - pressed->since},
                                   hit->entity);
    }
  }
}

}  // namespace

void PickingPlugin::build(App& app) const {
  app.add_message<PointerInput>().add_systems(
      PreUpdate, chain(fn<mouse_pointer_input>, fn<dispatch_pointer_input>).in_set(PickingSystems));
}

}  // namespace engine
