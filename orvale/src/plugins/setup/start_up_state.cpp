#include <algorithm>

#include "logging/print_line.h"
#include "plugins/setup/setup_plugin.h"

namespace orvale::plugins::setup {

void remove_windows_loading_state(
    engine::Res<engine_window::PipelinesReady> ready,
    engine::Query<engine::Entity, engine::With<data::LoadingScreen>> loading,
    engine::Commands commands, engine::Local<std::uint8_t> ready_frames) {
  if (*ready_frames > kReadyFramesBeforeShowing) return;
  if (ready->ready) ++*ready_frames;
  if (*ready_frames != kReadyFramesBeforeShowing) return;
  // Counted past 30, so this happens once.
  ++*ready_frames;
  logging::print_line("Pipelines is ready");
  for (engine::Entity entity : loading)
    commands.entity(entity).despawn();
}

void set_full_screen_on_windows_after_delay(
    std::optional<engine::Res<engine_window::PipelinesReady>> ready,
    engine::ResMut<DesiredMonitor> desired,
    engine::Query<engine::Window&, engine::With<engine::PrimaryWindow>> primary,
    engine::Local<FullScreenProgress> progress) {
  if (progress->done || !desired->monitor) return;
  auto window = primary.single();
  if (!window) return;
  ++progress->frames;
  const bool is_ready = !ready || (*ready)->ready;
  if (progress->frames <= kFramesBeforeFullScreen || !is_ready) return;
  const engine::Entity monitor = *std::exchange(desired->monitor, std::nullopt);
  logging::print_line(fmt::format("Setting borderless (frame: {}, pipelines ready: {})",
                                  progress->frames, is_ready));
  engine::Window& settings = *window;
  settings.mode = engine::WindowMode::borderless_fullscreen(engine::MonitorSelection::of(monitor));
  progress->done = true;
}

void update_cursor_icon(engine::Res<engine::ButtonInput<engine::MouseButton>> buttons,
                        engine::Query<engine::CursorIcon&, engine::With<engine::Window>> icons) {
  using engine::MouseButton;
  const auto watched = {MouseButton::Left, MouseButton::Right, MouseButton::Middle};
  engine::SystemCursorIcon icon;
  if (std::ranges::any_of(watched, [&](MouseButton b) { return buttons->just_released(b); })) {
    icon = engine::SystemCursorIcon::pointer;
  } else if (buttons->any_just_pressed(watched)) {
    icon = engine::SystemCursorIcon::move;
  } else {
    return;
  }
  for (engine::CursorIcon& cursor : icons)
    cursor.icon = icon;
}

void update_recenter_overlay_visibility(
    engine::Res<data::AppState> state,
    engine::Query<engine::Visibility&, engine::With<RecenterOverlay>> overlays) {
  const engine::Visibility wanted =
      state->show_recenter_hint ? engine::Visibility::visible : engine::Visibility::hidden;
  for (engine::Visibility& visibility : overlays) {
    if (visibility != wanted) visibility = wanted;
  }
}

void handle_window_close(engine::MessageReader<engine::WindowCloseRequested> requests,
                         engine::Query<engine::Entity, engine::With<engine::PrimaryWindow>> primary,
                         engine::MessageWriter<engine::AppExit> exits) {
  for (const engine::WindowCloseRequested& request : requests.read()) {
    if (primary.contains(request.window)) exits.write(engine::AppExit::success());
  }
}

}  // namespace orvale::plugins::setup
