/*
 * Runs an app without a system window, drawing its primary window into an offscreen image.
 * Creating the host sets up the render session, the target and, if asked for, a UI, then lends the
 * image to the session in place of the primary window. Each frame fits the window component to the
 * image, feeds scripted input to the UI and updates the app; read_back fetches the pixels.
 */
#include "engine_window/offscreen_runner.h"

#include "engine/engine.h"
#include "engine_scene/scene.h"
#include "engine_window/render_plugin.h"
#include "engine_window/ui.h"
#include "host_plugins.h"
#include "render_session.h"
#include "window_log.h"

namespace engine_window {

OffscreenHost::OffscreenHost(engine::App& app, const OffscreenOptions& options)
    : app_(app), options_(options) {}

OffscreenHost::~OffscreenHost() = default;

renderer::Result<std::unique_ptr<OffscreenHost>> OffscreenHost::create(
    engine::App& app, const OffscreenOptions& options) {
  std::unique_ptr<OffscreenHost> host(new OffscreenHost(app, options));
  auto session = RenderSession::create(app, options.gpu);
  if (!session) return std::unexpected(session.error());
  host->session_ = std::move(*session);
  auto target = host->session_->renderer().create_offscreen_target(options.width, options.height);
  if (!target) return std::unexpected(target.error());
  host->target_ = std::move(*target);
  if (options.ui) {
    auto ui = renderer::UiContext::create(
        {.renderer = &host->session_->renderer(),
         .display_size = {static_cast<float>(options.width), static_cast<float>(options.height)},
         .font_sizes = options.ui_font_sizes});
    // A UI that cannot be made is no reason to fail: the host goes on, and session_->ui() is what
    // frame() tests before it applies the script.
    if (ui) {
      renderer::UiInputScript::map_keys((*ui)->io());
      host->session_->attach_ui(std::move(*ui));
    } else {
      window_log().warn("Frames are drawn without the UI: {}", ui.error().message);
    }
  }
  const LentWindow image{
      .stands_for_primary = true, .image = host->target_, .ui = host->session_->ui()};
  host->session_->lend_windows(std::span(&image, 1));
  return host;
}

// Repeated before each update, so a size the app sets itself lasts one update at most. The scale
// factor of 1 makes logical and physical sizes equal.
void OffscreenHost::fit_primary_window() {
  engine::World& world = app_.world();
  const auto primary = world.query<engine::Entity, engine::With<engine::PrimaryWindow>>().single();
  if (!primary) return;
  engine::Window* window = world.get<engine::Window>(*primary);
  const engine::WindowResolution fitted{options_.width, options_.height, 1.0f};
  if (window != nullptr && window->resolution != fitted) window->resolution = fitted;
}

// Size and input go in before the update so that this same update sees them; the exit request is
// read after it.
std::optional<engine::AppExit> OffscreenHost::frame() {
  fit_primary_window();
  if (renderer::UiContext* ui = session_->ui()) ui_script_.apply(ui->io());
  app_.update();
  session_->update_status();
  return app_.should_exit();
}

renderer::Result<renderer::Image> OffscreenHost::read_back() {
  return session_->renderer().read_back(*target_);
}

engine::AppExit OffscreenRunner::operator()(engine::App& app) const {
  return run_host<OffscreenHost>(app, options, "Offscreen frames");
}

void OffscreenRunnerPlugin::build(engine::App& app) const {
  add_render_and_ui(app);
  app.set_runner(OffscreenRunner{options});
}

}  // namespace engine_window
