#include "plugins/setup/window_setup.h"

namespace orvale::plugins::setup {

void WindowSetupPlugin::build(engine::App& app) const {
  app.add_systems(engine::Startup, engine::fn<open_engine_window>)
      .add_systems(engine::Update, engine::fn<handle_window_close>);
}

void open_engine_window(engine::Commands commands) {
  commands.spawn(engine::Window{.title = "Orvale"}, engine::PrimaryWindow{});
}

void handle_window_close(engine::MessageReader<engine::WindowCloseRequested> requests,
                         engine::MessageWriter<engine::AppExit> exits) {
  if (requests.is_empty()) return;
  requests.clear();
  exits.write(engine::AppExit::success());
}

}  // namespace orvale::plugins::setup
