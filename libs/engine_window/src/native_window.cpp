/*
 * Keeps one window entity and its GLFW window in step, in both directions. Opening creates a
 * hidden window, notes in `applied` what the system has, and then takes the ordinary change path
 * to reach the state the component asks for. From then on deliver_events writes reported sizes,
 * moves and scale factors into both the component and `applied`, while apply_window_changes sends
 * on only what differs between the two. That shared record is why a resize by the user does not
 * come back as a request to resize.
 */
#include "native_window.h"

#include <variant>

#include <GLFW/glfw3.h>

#include "engine_window/glfw_keys.h"
#include "window_log.h"

namespace engine_window {
namespace {

// GLFW has no cursors for moving, grabbing or waiting: the nearest it has.
renderer::CursorIcon system_cursor(engine::SystemCursorIcon icon) {
  using engine::SystemCursorIcon;
  switch (icon) {
    case SystemCursorIcon::pointer:
    case SystemCursorIcon::grab:
    case SystemCursorIcon::grabbing:
      return renderer::CursorIcon::Hand;
    case SystemCursorIcon::move:
    case SystemCursorIcon::crosshair:
      return renderer::CursorIcon::Crosshair;
    case SystemCursorIcon::text:
      return renderer::CursorIcon::Text;
    case SystemCursorIcon::default_arrow:
    case SystemCursorIcon::wait:
      break;
  }
  return renderer::CursorIcon::Arrow;
}

// Whatever is not a release counts as pressed, GLFW_REPEAT included; the key handler drops repeats
// before it asks.
engine::ButtonState button_state(int action) {
  return action == GLFW_RELEASE ? engine::ButtonState::released : engine::ButtonState::pressed;
}

glm::ivec2 window_size(const engine::Window& window) {
  return {static_cast<int>(window.resolution.physical_width),
          static_cast<int>(window.resolution.physical_height)};
}

// Both the component and the record of what the system has: the change is not a request.
template <class Change>
void observe(engine::Window& component, NativeWindow& native, Change change) {
  // The change runs twice on different objects, so it must set values outright and not build on
  // what it finds.
  change(component);
  change(native.applied);
}

// Visitor with one overload per event type, plus poll_state for what arrives without an event. It
// holds references only, among them one to the component inside the world, so it lives no longer
// than one deliver_events call.
class EventDelivery {
 public:
  EventDelivery(engine::World& world, NativeWindow& native, engine::Window& component)
      : world_(world), native_(native), component_(component) {}

  void operator()(const renderer::KeyEvent& event) {
    // A held key gives one pressed message and one released message, without the system's
    // auto-repeat in between.
    if (event.action == GLFW_REPEAT) return;
    world_.write_message(engine::KeyboardInput{keyboard_key_from_glfw(event.key, event.scancode),
                                               button_state(event.action), native_.entity});
  }
  void operator()(const renderer::MouseButtonEvent& event) {
    world_.write_message(engine::MouseButtonInput{mouse_button_from_glfw(event.button),
                                                  button_state(event.action), native_.entity});
  }
  void operator()(const renderer::CursorMovedEvent& event) {
    const glm::dvec2 at{event.x, event.y};
    // The first position after the pointer comes in has nothing to be measured from and sends no
    // motion. After that the step is sent: from (100, 50) to (103, 48) gives (3, -2).
    if (native_.last_cursor) {
      world_.write_message(engine::MouseMotion{glm::vec2(at - *native_.last_cursor)});
    }
    // Kept unscaled, so a new scale factor between two events does not look like motion. The
    // component gets the scaled value: at scale 2, (300, 200) becomes (150, 100).
    native_.last_cursor = at;
    // Window coordinates are physical pixels on X11.
    component_.cursor_position = glm::vec2(at) / component_.resolution.scale();
  }
  void operator()(const renderer::ScrollEvent& event) {
    world_.write_message(engine::MouseWheel{engine::MouseScrollUnit::line,
                                            glm::vec2(event.dx, event.dy), native_.entity});
  }
  void operator()(const renderer::CharacterEvent&) {}  // text reaches the UI by its own path
  void operator()(const renderer::ResizedEvent& event) {
    observe(component_, native_, [&](engine::Window& window) {
      // A negative size would wrap to a huge unsigned number, so it is held at 0.
      window.resolution.physical_width = static_cast<std::uint32_t>(std::max(event.width, 0));
      window.resolution.physical_height = static_cast<std::uint32_t>(std::max(event.height, 0));
    });
    // Comes after the update above, because width() and height() are read from the component.
    world_.write_message(engine::WindowResized{native_.entity, component_.resolution.width(),
                                               component_.resolution.height()});
  }
  // Goes to the component alone: apply_window_changes never compares `focused`, so `applied` needs
  // no copy.
  void operator()(const renderer::FocusEvent& event) { component_.focused = event.focused; }
  void operator()(const renderer::CloseRequestedEvent&) {
    // Nothing is closed here; that is left to whoever reads the message.
    world_.write_message(engine::WindowCloseRequested{native_.entity});
  }

  // What GLFW reports without events here: moves, the scale factor, the pointer leaving;
  // whether any changed.
  bool poll_state() {
    bool changed = false;
    const auto [x, y] = native_.window->position();
    // Compared with the last position read and not with the component, whose position may be a
    // request such as centred instead of coordinates.
    if (glm::ivec2(x, y) != native_.position) {
      native_.position = {x, y};
      observe(component_, native_, [&](engine::Window& window) {
        window.position = engine::WindowPosition::at(native_.position);
      });
      world_.write_message(engine::WindowMoved{native_.entity, native_.position});
      changed = true;
    }
    const float scale = native_.window->content_scale();
    // Zero or less is ignored, since cursor positions are divided by the scale.
    if (scale > 0.0f && scale != component_.resolution.scale_factor) {
      observe(component_, native_,
              [&](engine::Window& window) { window.resolution.scale_factor = scale; });
      world_.write_message(engine::WindowScaleFactorChanged{native_.entity, scale});
      changed = true;
    }
    // Leaving counts as a change once, as both values are empty afterwards. Without the reset of
    // last_cursor, coming back in on the other side would send the whole distance as motion.
    if (glfwGetWindowAttrib(native_.window->handle(), GLFW_HOVERED) != GLFW_TRUE) {
      changed = changed || native_.last_cursor || component_.cursor_position;
      component_.cursor_position.reset();
      native_.last_cursor.reset();
    }
    return changed;
  }

 private:
  engine::World& world_;
  NativeWindow& native_;
  engine::Window& component_;
};

// Enters or leaves borderless full screen; windowed_size must already hold the size to come back
// to.
void apply_mode(engine::World& world, NativeWindow& native, const engine::Window& wanted) {
  renderer::Window& system = *native.window;
  if (wanted.mode.kind == engine::WindowMode::Kind::windowed) {
    system.set_borderless_fullscreen(std::nullopt, native.windowed_size);
    // The decorations check in apply_window_changes sees no difference for a window that was
    // undecorated all along, so the attribute is set again here.
    if (!wanted.decorations) glfwSetWindowAttrib(system.handle(), GLFW_DECORATED, GLFW_FALSE);
    return;
  }
  // The monitor under the window's centre counts as the current one: 1280x720 at (100, 50) gives
  // (740, 410).
  const glm::ivec2 centre = native.position + window_size(native.applied) / 2;
  const auto monitor = monitor_area(world, wanted.mode.monitor, centre);
  if (!monitor) {
    // The caller records the mode as applied all the same, so this is logged once per change of
    // mode and not every frame.
    window_log().warn("Window {} stays as it is: the monitor for its full screen is not connected",
                      engine::to_string(native.entity));
    return;
  }
  system.set_borderless_fullscreen(*monitor, native.windowed_size);
}

// Handles fixed and centred positions; with another kind the window stays where the system put it.
void apply_position(engine::World& world, NativeWindow& native, const engine::Window& wanted) {
  using Kind = engine::WindowPosition::Kind;
  const engine::WindowPosition& position = wanted.position;
  if (position.kind == Kind::at) {
    native.window->set_position(position.physical.x, position.physical.y);
  } else if (position.kind == Kind::centered) {
    // The wanted size, because a resize may have been requested just before in the same call.
    const glm::ivec2 size = window_size(wanted);
    const auto monitor = monitor_area(world, position.monitor, native.position + size / 2);
    if (!monitor) return;
    // A 1280x720 window on a 1920x1080 monitor at (1920, 0) goes to (2240, 180).
    native.window->set_position(monitor->x + (monitor->width - size.x) / 2,
                                monitor->y + (monitor->height - size.y) / 2);
  }
}

// Reads back what the system made of a new window.
void observe_opened(engine::World& world, NativeWindow& native) {
  engine::Window* component = world.get<engine::Window>(native.entity);
  const VkExtent2D size = native.window->framebuffer_size();
  const float scale = native.window->content_scale();
  const auto [x, y] = native.window->position();
  native.position = {x, y};
  // The system may not grant the requested size. Storing the real one on both sides keeps the next
  // apply_window_changes from asking again.
  observe(*component, native, [&](engine::Window& window) {
    window.resolution.physical_width = size.width;
    window.resolution.physical_height = size.height;
    window.resolution.scale_factor = scale > 0.0f ? scale : 1.0f;
  });
  component->focused = glfwGetWindowAttrib(native.window->handle(), GLFW_FOCUSED) == GLFW_TRUE;
}

}  // namespace

// Returns an error when the entity has no Window or the system window cannot be made; otherwise
// the window has been through one full round of changes.
renderer::Result<NativeWindow> open_native_window(engine::World& world, engine::Entity entity,
                                                  renderer::Renderer& renderer, bool vsync) {
  const engine::Window* found = world.get<engine::Window>(entity);
  if (found == nullptr) return std::unexpected(renderer::Error{"the entity has no Window"});
  const engine::Window wanted = *found;
  const glm::ivec2 size = window_size(wanted);
  auto made = renderer::Window::create(
      renderer,
      {.title = wanted.title, .width = size.x, .height = size.y, .visible = false, .vsync = vsync});
  if (!made) return std::unexpected(made.error());
  NativeWindow native{entity, std::move(*made)};
  // What GLFW made: a hidden, decorated, resizable window where the system put it; it is shown
  // once placed, so it never appears on another monitor first.
  native.applied = wanted;
  // Title and size keep the wanted values, as create was given them. The fields reset below differ
  // from the component just where it asks for something else, and those are then applied.
  native.applied.visible = false;
  native.applied.position = {};
  native.applied.mode = {};
  native.applied.decorations = true;
  native.applied.resizable = true;
  native.applied.cursor_visible = true;
  native.applied.level = engine::WindowLevel::normal;
  native.windowed_size = {size.x, size.y};
  // Read before the changes are applied, since choosing the current monitor depends on it.
  const auto [x, y] = native.window->position();
  native.position = {x, y};
  apply_window_changes(world, native, std::nullopt);
  observe_opened(world, native);
  return native;
}

bool deliver_events(engine::World& world, NativeWindow& native) {
  // Fetched before the component is looked up, so the queue is emptied even when the entity has
  // lost its Window.
  std::vector<renderer::WindowEvent> events = native.window->poll_events();
  engine::Window* component = world.get<engine::Window>(native.entity);
  if (component == nullptr) return false;  // closed; the window goes after this frame's update
  EventDelivery delivery(world, native, *component);
  for (const renderer::WindowEvent& event : events)
    std::visit(delivery, event);
  // Runs after the events, so a pointer that moved and then left within one batch ends without a
  // cursor position.
  const bool changed = delivery.poll_state();
  return changed || !events.empty();
}

void apply_window_changes(engine::World& world, NativeWindow& native,
                          std::optional<renderer::CursorIcon> ui_cursor) {
  const engine::Window* found = world.get<engine::Window>(native.entity);
  if (found == nullptr) return;
  // A copy, so that the comparisons and the record at the end see one state although the component
  // is written to in between.
  const engine::Window wanted = *found;
  const engine::Window& was = native.applied;
  renderer::Window& system = *native.window;
  GLFWwindow* handle = system.handle();
  const bool windowed = wanted.mode.kind == engine::WindowMode::Kind::windowed;
  if (wanted.title != was.title) system.set_title(wanted.title);
  if (wanted.mode != was.mode) {
    if (was.mode.kind == engine::WindowMode::Kind::windowed) {
      // The last applied size includes the user's own resizing. It is saved only when leaving
      // windowed mode; between two full-screen modes it would be the size of a monitor.
      native.windowed_size = {static_cast<int>(was.resolution.physical_width),
                              static_cast<int>(was.resolution.physical_height)};
    }
    apply_mode(world, native, wanted);
  } else if (windowed && window_size(wanted) != window_size(was)) {
    system.set_size(window_size(wanted).x, window_size(wanted).y);
  }
  if (windowed && wanted.position != was.position) apply_position(world, native, wanted);
  // Follows mode, size and position, so a window opened hidden is in place before it appears.
  if (wanted.visible != was.visible) {
    wanted.visible ? glfwShowWindow(handle) : glfwHideWindow(handle);
  }
  if (windowed && wanted.decorations != was.decorations) {
    glfwSetWindowAttrib(handle, GLFW_DECORATED, wanted.decorations ? GLFW_TRUE : GLFW_FALSE);
  }
  if (wanted.resizable != was.resizable) {
    glfwSetWindowAttrib(handle, GLFW_RESIZABLE, wanted.resizable ? GLFW_TRUE : GLFW_FALSE);
  }
  if (wanted.cursor_visible != was.cursor_visible) system.set_cursor_visible(wanted.cursor_visible);
  if (wanted.level != was.level) {
    glfwSetWindowAttrib(
        handle, GLFW_FLOATING,
        wanted.level == engine::WindowLevel::always_on_top ? GLFW_TRUE : GLFW_FALSE);
  }
  // The warp is in logical units: at scale 2, (100, 50) is sent as (200, 100).
  if (wanted.cursor_warp) {
    const float scale = wanted.resolution.scale();
    glfwSetCursorPos(handle, wanted.cursor_warp->x * scale, wanted.cursor_warp->y * scale);
  }
  if (wanted.focus_requested) glfwFocusWindow(handle);
  // Both are one-time requests. Left set, they would pull the pointer or the focus back on every
  // call.
  if (wanted.cursor_warp || wanted.focus_requested) {
    engine::Window* component = world.get<engine::Window>(native.entity);
    component->cursor_warp.reset();
    component->focus_requested = false;
  }
  const auto* icon = world.get<engine::CursorIcon>(native.entity);
  // The UI's cursor comes first, then the entity's CursorIcon, then the default icon.
  const renderer::CursorIcon cursor =
      ui_cursor.value_or(system_cursor(icon != nullptr ? icon->icon : engine::SystemCursorIcon{}));
  if (cursor != native.cursor) {
    system.set_cursor_icon(cursor);
    native.cursor = cursor;
  }
  // Has to come last: `was` refers to this object, and the comparisons above need its old values.
  native.applied = wanted;
  native.applied.cursor_warp.reset();
  native.applied.focus_requested = false;
}

}  // namespace engine_window
