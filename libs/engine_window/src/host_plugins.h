#pragma once

#include "engine/app.h"
#include "window_log.h"

namespace engine_window {

// Frames of a host until an AppExit; an error exit when the host cannot start.
template <class Host, class Options>
engine::AppExit run_host(engine::App& app, const Options& options, std::string_view what) {
  auto host = Host::create(app, options);
  if (!host) {
    window_log().error("{} cannot be drawn: {}", what, host.error().message);
    return engine::AppExit::error();
  }
  for (;;) {
    if (auto exit = (*host)->frame()) return *exit;
  }
}

// The render world and the UI pass, each unless the app has it already.
void add_render_and_ui(engine::App& app);

}  // namespace engine_window
