/*
 * Opens the device, renderer and window, then loops on the calling thread: poll events, update the
 * app, draw. A close request is written as an AppExit message before the update, and should_exit
 * is asked right after it. Both ways out close the screen first, while a failed draw is logged and
 * the loop goes on.
 */
#include "orvale/windowed_runner.h"

#include <memory>
#include <string>
#include <variant>

#include "data/clear_color.h"
#include "engine/engine.h"
#include "logging/log_target.h"
#include "renderer/gpu_context.h"
#include "renderer/renderer.h"
#include "renderer/window.h"
#include "support/driver_allocations.h"

namespace orvale {
namespace {

spdlog::logger& runner_log() {
  static spdlog::logger& log = logging::log_target("orvale::orvale::windowed_runner");
  return log;
}

// Destroyed window first, then the renderer, then the device.
struct Screen {
  std::shared_ptr<renderer::GpuContext> context;
  std::unique_ptr<renderer::Renderer> renderer;
  std::unique_ptr<renderer::Window> window;
};

// Each part is made from the one before it. A failure returns at once and leaves the earlier
// members set, so the caller has to close the half-filled Screen.
renderer::Result<void> open_screen(Screen& screen) {
  support::DriverAllocationScope driver_allocations;
  auto context = renderer::GpuContext::create({.application_name = "orvale", .presentation = true});
  if (!context) return std::unexpected(context.error());
  screen.context = std::move(*context);
  auto made = renderer::Renderer::create(screen.context);
  if (!made) return std::unexpected(made.error());
  screen.renderer = std::move(*made);
  auto window = renderer::Window::create(*screen.renderer, {.title = "Orvale"});
  if (!window) return std::unexpected(window.error());
  screen.window = std::move(*window);
  return {};
}

// Resets in the reverse order of opening, so that the teardown runs inside a driver allocation
// scope. Resetting an empty pointer does nothing, so a partly opened screen can be passed.
void close_screen(Screen& screen) {
  support::DriverAllocationScope driver_allocations;
  screen.window.reset();
  screen.renderer.reset();
  screen.context.reset();
}

}  // namespace

engine::AppExit WindowedRunner::operator()(engine::App& app) const {
  if (graphics.backends == Backends::Dx12) {
    runner_log().warn("Direct3D 12 is not available on this system; rendering with Vulkan");
  }
  Screen screen;
  if (auto opened = open_screen(screen); !opened) {
    runner_log().error("The engine's window cannot be opened: {}", opened.error().message);
    close_screen(screen);
    return engine::AppExit::error();
  }
  std::string last_draw_error;
  for (;;) {
    for (const renderer::WindowEvent& event : screen.window->poll_events()) {
      if (std::holds_alternative<renderer::CloseRequestedEvent>(event)) {
        app.world().write_message(engine::AppExit::success());
      }
    }
    app.update();
    // Asked before drawing: the update that ends the app is not drawn.
    if (std::optional<engine::AppExit> exit = app.should_exit()) {
      close_screen(screen);
      return *exit;
    }
    const data::ClearColor* clear = app.world().get_resource<data::ClearColor>();
    auto drawn = screen.window->draw({.clear_color = clear ? clear->linear : glm::vec4(0.0f)});
    // A failure that repeats every frame is logged once.
    if (!drawn && drawn.error().message != last_draw_error) {
      last_draw_error = drawn.error().message;
      runner_log().error("Drawing the frame failed: {}", last_draw_error);
    } else if (drawn) {
      // A good frame forgets the message, so the same failure is logged again if it returns later.
      last_draw_error.clear();
    }
  }
}

}  // namespace orvale
