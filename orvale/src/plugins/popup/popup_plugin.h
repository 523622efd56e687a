#pragma once

// Short notices on the engine's window, one at a time, two seconds each, in the order asked for
// with ShowPopupTrigger.

#include <chrono>
#include <deque>
#include <optional>
#include <string>

#include "data/triggers.h"
#include "engine/engine.h"
#include "engine_scene/scene.h"
#include "engine_window/redraw.h"
#include "engine_window/screen_text.h"

namespace orvale::plugins::popup {

inline constexpr std::chrono::seconds kPopupDuration{2};

struct PopupQueue {
  std::deque<std::string> texts;  // oldest first
};

// The popup's text element, with its timer.
struct Popup {
  engine::Timer timer{kPopupDuration, engine::TimerMode::once};
};

struct PopupPlugin {
  void build(engine::App& app) const;
};

// "Queueing popup: <text>".
void observe_show_popup_trigger(engine::On<data::ShowPopupTrigger> trigger,
                                std::optional<engine::ResMut<PopupQueue>> queue);

// A finished popup shows the next queued text in place ("Showing next popup: "), or goes.
void popup_timer_system(engine::Res<engine::Time> time, engine::ResMut<PopupQueue> queue,
                        engine::Query<engine::Entity, Popup&, engine_window::ScreenText&> popups,
                        engine::Commands commands,
                        std::optional<engine::ResMut<engine_window::RedrawRequests>> redraw);

// Without a popup, the first queued text gets one ("Showing popup: ").
void show_next_popup_system(engine::ResMut<PopupQueue> queue,
                            engine::Query<engine::Entity, engine::With<Popup>> popups,
                            engine::Commands commands);

}  // namespace orvale::plugins::popup
