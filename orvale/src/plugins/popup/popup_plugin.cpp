/*
 * Queues the texts of popup triggers and shows them one by one as a screen text entity. The
 * observer appends to PopupQueue; show_next_popup_system spawns an entity when none exists, and
 * popup_timer_system reuses it for the next text or despawns it once the queue is empty.
 */
#include "plugins/popup/popup_plugin.h"

#include "logging/print_line.h"

namespace orvale::plugins::popup {
namespace {

// The queue must not be empty, as front and pop_front on an empty deque are undefined; both
// callers check first.
std::string take_first(PopupQueue& queue) {
  std::string text = std::move(queue.texts.front());
  queue.texts.pop_front();
  return text;
}

}  // namespace

void PopupPlugin::build(engine::App& app) const {
  app.init_resource<PopupQueue>()
      .add_observer(engine::fn<observe_show_popup_trigger>)
      .add_systems(
          engine::Update,
          engine::group(engine::fn<popup_timer_system>,
                        engine::fn<show_next_popup_system>.after(engine::fn<popup_timer_system>)));
}

void observe_show_popup_trigger(engine::On<data::ShowPopupTrigger> trigger,
                                std::optional<engine::ResMut<PopupQueue>> queue) {
  // Without the queue resource the request is dropped silently.
  if (!queue) return;
  logging::print_line(fmt::format("Queueing popup: {}", trigger->text));
  (*queue)->texts.push_back(trigger->text);
}

void popup_timer_system(engine::Res<engine::Time> time, engine::ResMut<PopupQueue> queue,
                        engine::Query<engine::Entity, Popup&, engine_window::ScreenText&> popups,
                        engine::Commands commands,
                        std::optional<engine::ResMut<engine_window::RedrawRequests>> redraw) {
  // The frame clock runs on while a popup is shown, also with a loop that would sleep.
  if (redraw && !popups.empty()) (*redraw)->request_next_update();
  for (auto [entity, popup, text] : popups) {
    if (!popup.timer.tick(time->delta()).finished()) continue;
    if (queue->texts.empty()) {
      commands.entity(entity).despawn();
      continue;
    }
    // The entity stays and only its text and timer change. Three texts queued together thus show
    // for about 0 to 2, 2 to 4 and 4 to 6 seconds.
    text.text = take_first(*queue);
    popup.timer.reset();
    logging::print_line(fmt::format("Showing next popup: {}", text.text));
  }
}

void show_next_popup_system(engine::ResMut<PopupQueue> queue,
                            engine::Query<engine::Entity, engine::With<Popup>> popups,
                            engine::Commands commands) {
  // An existing popup blocks spawning, which keeps the notices from overlapping.
  if (!popups.empty() || queue->texts.empty()) return;
  std::string text = take_first(*queue);
  logging::print_line(fmt::format("Showing popup: {}", text));
  commands.spawn(Popup{},
                 engine_window::ScreenText{.text = std::move(text),
                                           .anchor = engine_window::ScreenAnchor::bottom_left,
                                           .offset = {50.0f, -50.0f}});
}

}  // namespace orvale::plugins::popup
