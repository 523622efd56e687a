/*
 * Turns presses and clicks on display panels into a selection and into moves of the desktop's
 * pointer, and outlines the selected panel. The plugin's hook attaches pointer_down and
 * pointer_click to each panel as it gains its GpuVideoRenderer. pointer_down stores the panel in
 * AppState, where highlight_frame reads it on each update. pointer_click turns the hit into a
 * display pixel and hands it to simulate_pointer_on_display, which picks the origin to add: the
 * picked window's own position or that of the monitor with the same id.
 */
#include "plugins/panel_pointer/panel_pointer.h"

#include <algorithm>
#include <chrono>
#include <vector>

#include <fmt/format.h>

#include "data/curved_panel_mesh.h"
#include "logging/log_target.h"
#include "logging/print_line.h"

namespace orvale::plugins::panel_pointer {
namespace {

spdlog::logger& log() {
  static spdlog::logger& target = logging::log_target("orvale::plugins::panel_pointer");
  return target;
}

// A picked target that is not a window counts as a display and goes through the monitor lookup,
// like the other window types.
bool is_picked_window(const common_kvo::RenderingWindow& window) {
  const auto* picked = std::get_if<common_kvo::window_type::PickedTarget>(&window.window_type);
  return picked != nullptr && picked->is_window;
}

// Desktop pixels: on X11 the root window's, from its (0, 0).
void move_pointer(data::DesktopInput& input, double x, double y) {
  if (auto moved = input.inject(input_hooks::PointerMove{x, y}); !moved) {
    logging::print_line(fmt::format("Error: {}", moved.error().message));
  }
}

}  // namespace

engine::Color highlight_color() {
  return engine::Color::srgba(0.0f, 128.0f / 255.0f, 0.0f);
}

void pointer_down(engine::On<engine::Press> press, engine::ResMut<data::AppState> state) {
  // With grabbing disabled the press is ignored, and an earlier selection stays as it was.
  if (!state->panel_grab_enabled) return;
  state->selected_display = press.target();
}

void pointer_click(engine::On<engine::Click> click,
                   engine::Query<const data::VideoRendererInfo&> infos,
                   data::VideoRendererPointer pointer, engine::Res<data::Desktop> desktop) {
  // The cast drops fractions, so a click of 200.9 ms counts as 200 and still passes, while 201 ms
  // is ignored.
  const long long held =
      std::chrono::duration_cast<std::chrono::milliseconds>(click->duration).count();
  if (held > kLongestClickMs) {
    logging::print_line(fmt::format("Ignore click, duration too long: {} ms", held));
    return;
  }
  const std::optional<data::DisplayPoint> point = data::pointer_to_display_uv(pointer, *click);
  const auto info = infos.get(click.target());
  if (!info) return;
  const data::VideoRendererInfo& panel = *info;
  // A hit that gives no display point is passed on as empty, not dropped: a display then gets its
  // centre, and a picked window gets no move.
  simulate_pointer_on_display(panel.rendering_window,
                              point ? std::optional(point->pixel) : std::nullopt,
                              *desktop->monitors, *desktop->input);
}

void simulate_pointer_on_display(const common_kvo::RenderingWindow& window,
                                 std::optional<glm::vec2> point, desktop::MonitorSource& monitors,
                                 data::DesktopInput& input) {
  // A picked window is placed by its own stored x and y, so no monitor list is needed. Without a
  // point the pointer stays where it is.
  if (is_picked_window(window)) {
    if (point)
      move_pointer(input, window.x + static_cast<double>(point->x),
                   window.y + static_cast<double>(point->y));
    return;
  }
  const auto listed = monitors.list_monitors();
  if (!listed) log().error("Monitors not listed: {}", listed.error());
  // A failed listing is treated as an empty list, so it logs both its own error and "Monitor not
  // found". `none` needs a name because `current` refers to it for the rest of the function.
  const std::vector<desktop::MonitorInfo> none;
  const std::vector<desktop::MonitorInfo>& current = listed ? *listed : none;
  const auto monitor = std::ranges::find(current, window.id, &desktop::MonitorInfo::id);
  if (monitor == current.end()) {
    log().error("Monitor not found: {}", window.id);
    return;
  }
  if (point) {
    log().info("Screen Hit: x: {}, y: {}", point->x, point->y);
    // The point counts from the monitor's corner: on a monitor at (1920, 0), point (100, 50)
    // becomes desktop position (2020, 50).
    move_pointer(input, monitor->x + static_cast<double>(point->x),
                 monitor->y + static_cast<double>(point->y));
    return;
  }
  // The origin comes from the monitor as listed now, the size from the window record: 1920 × 1080
  // at (1920, 0) gives (2880, 540). Dividing by 2.0 keeps the half pixel of an odd size.
  const double x = monitor->x + window.width / 2.0;
  const double y = monitor->y + window.height / 2.0;
  logging::print_line(fmt::format("Center position {} {}", x, y));
  move_pointer(input, x, y);
}

void highlight_frame(
    engine::ResMut<engine::Gizmos> gizmos, engine::Res<data::AppState> state,
    engine::Query<engine::Entity, const engine::Transform&, const data::VideoRendererInfo&,
                  engine::With<data::GpuVideoRenderer>>
        panels) {
  if (!state->selected_display) return;
  const auto found = panels.get(*state->selected_display);
  // A selected panel that is gone draws nothing; the selection itself is not cleared here.
  if (!found) return;
  const auto [entity, transform, info] = *found;
  const float half_height = info.panel_size.y / 2.0f;
  const glm::mat4 place = transform.compute_matrix();
  std::vector<glm::vec3> top;
  std::vector<glm::vec3> bottom;
  // Both edges take their points from the same arc samples, so the outline bends with the panel.
  // Equal indexes lie above each other, which makes the first and last pairs the panel's two
  // sides; front() and back() rely on the arc having at least one sample.
  for (const data::ArcSample& sample : data::curved_panel_arc(info.panel_size.x, info.curvature)) {
    top.push_back(glm::vec3(place * glm::vec4(sample.x, half_height, sample.z, 1.0f)));
    bottom.push_back(glm::vec3(place * glm::vec4(sample.x, -half_height, sample.z, 1.0f)));
  }
  const engine::Color color = highlight_color();
  gizmos->line(bottom.front(), top.front(), color);
  gizmos->line(bottom.back(), top.back(), color);
  gizmos->polyline(top, color);
  gizmos->polyline(bottom, color);
}

void PanelPointerPlugin::build(engine::App& app) const {
  app.world().set_component_hook<data::GpuVideoRenderer>(
      engine::HookKind::on_add, [](engine::World& world, engine::Entity panel) {
        // The observers are attached by a queued command, not inside the hook, so the world is not
        // changed further while the component is still being added. The entity is captured by
        // value because the command outlives the hook.
        world.deferred().push("observe the panel's pointer",
                              [panel](engine::World& world) -> engine::Result<> {
                                (void)world.observe(panel, engine::fn<pointer_click>);
                                (void)world.observe(panel, engine::fn<pointer_down>);
                                return {};
                              });
      });
  app.add_systems(engine::Update, engine::fn<highlight_frame>);
}

}  // namespace orvale::plugins::panel_pointer
