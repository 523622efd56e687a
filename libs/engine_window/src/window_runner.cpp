/*
 * Drives an app that has native windows: each frame delivers events, updates the app and then
 * closes windows whose entities are gone. During the update, a system reaches the host through
 * WindowHostLink to open windows, apply changes and lend them to the render world. With
 * draw_on_demand the host first waits for work, and RedrawRequests carries the need for frames
 * between the systems and the host. Further systems turn close requests into despawns and the
 * absence of windows into an exit.
 */
#include "engine_window/window_runner.h"

#include <algorithm>

#include <imgui.h>

#include "engine_window/redraw.h"
#include "engine_window/render_status.h"
#include "engine_window/ui.h"
#include "frame_pacing.h"
#include "glfw_library.h"
#include "host_plugins.h"
#include "monitor_list.h"
#include "native_window.h"
#include "render_session.h"
#include "window_log.h"

namespace engine_window {
namespace {

// The running host, a main-thread resource of the main world.
struct WindowHostLink {
  // Not owned: the host inserts this link once it has a session and removes it in its destructor.
  WindowHost* host = nullptr;
};

void sync_host_windows(engine::World& world) {
  auto* link = world.get_main_thread_resource_mut<WindowHostLink>();
  if (link != nullptr && link->host != nullptr) link->host->sync_windows();
}

}  // namespace

WindowHost::WindowHost(engine::App& app, const WindowHostOptions& options)
    : app_(app),
      options_(options),
      monitors_(std::make_unique<MonitorList>()),
      pacer_(std::make_unique<FramePacer>()) {}

renderer::Result<std::unique_ptr<WindowHost>> WindowHost::create(engine::App& app,
                                                                 const WindowHostOptions& options) {
  // Held by a unique_ptr from the start, so a failure below runs the destructor, which therefore
  // checks wake_ and session_ for null.
  std::unique_ptr<WindowHost> host(new WindowHost(app, options));
  auto glfw = GlfwLibrary::acquire();
  if (!glfw) return std::unexpected(glfw.error());
  host->glfw_ = std::move(*glfw);
  // Rasterised while Vulkan starts and the first update runs; the primary window's UI takes it.
  host->fonts_ = std::make_unique<renderer::UiFontAtlasLoader>(
      options.ui_font_sizes.empty() ? std::vector<float>{renderer::UiOptions{}.font_size}
                                    : options.ui_font_sizes,
      renderer::default_ui_font_cache());
  renderer::ContextOptions gpu = options.gpu;
  // Forced on whatever the caller asked for; a context already held by the app that cannot present
  // makes RenderSession::create fail.
  gpu.presentation = true;
  auto session = RenderSession::create(app, gpu);
  if (!session) return std::unexpected(session.error());
  host->session_ = std::move(*session);
  app.world().insert_main_thread_resource(WindowHostLink{host.get()});
  if (options.draw_on_demand) {
    app.world().insert_resource(RedrawRequests{});
    // A RedrawWake the app already has is kept, so holders of its signal stay connected to this
    // host.
    if (app.world().get_resource<RedrawWake>() == nullptr)
      app.world().insert_resource(RedrawWake{});
    host->wake_ = app.world().resource<RedrawWake>().signal;
    // The empty event ends a blocked wait_events, so raising the signal wakes a sleeping loop.
    host->wake_->set_waker(&GlfwLibrary::post_empty_event);
  }
  return host;
}

WindowHost::~WindowHost() {
  // RedrawWake stays in the world and its signal can outlive the host, so the waker is cleared
  // before the rest is torn down.
  if (wake_) wake_->set_waker({});
  app_.world().remove_resource<RedrawRequests>();
  app_.world().remove_main_thread_resource<WindowHostLink>();
  // The order matters: the render world lets go of the window pointers and the UI leaves its
  // window before the windows are destroyed, and the windows go before the renderer they were
  // opened with.
  if (session_) session_->lend_windows({});
  if (session_) session_->detach_ui();
  windows_.clear();
  session_.reset();
}

renderer::Window* WindowHost::native(engine::Entity window) const {
  const auto found = std::ranges::find(windows_, window, &NativeWindow::entity);
  return found == windows_.end() ? nullptr : found->window.get();
}

std::size_t WindowHost::open_windows() const {
  return windows_.size();
}

std::optional<engine::AppExit> WindowHost::frame() {
  engine::World& world = app_.world();
  if (options_.draw_on_demand) wait_for_work();
  // With no windows the loop below delivers nothing, so events such as monitor changes are polled
  // here.
  if (windows_.empty()) glfw_->poll_events();
  bool events = false;
  // The compound assignment does not short-circuit, so each window gets its events even after one
  // has already reported some.
  for (NativeWindow& window : windows_)
    events |= deliver_events(world, window);
  if (glfw_->take_monitor_change() && options_.list_monitors) monitors_->refresh(world);
  // Comes after the events, which count for this frame, and before the update, so that requests
  // made by systems apply to what follows.
  if (options_.draw_on_demand) request_frame(events);

  app_.update();
  session_->update_status();
  if (auto exit = app_.should_exit()) return exit;

  // Left until the update has returned, since the render world draws into the windows it was lent.
  close_windows_of_gone_entities();
  if (!options_.pace_frames) return std::nullopt;
  if (options_.draw_on_demand) {
    // At most one update per refresh (none waits after an idle time); waiting for work is the
    // rest of the pace.
    pacer_->wait(monitor_frame_interval(world, options_.frame_interval));
    return std::nullopt;
  }
  // When no window has a drawable area, frame_interval sets the pace. With one shown, vsync adds a
  // wait based on the monitor's interval, and without vsync there is no wait here.
  if (!any_shown()) {
    pacer_->wait(options_.frame_interval);
  } else if (options_.vsync) {
    pacer_->wait(monitor_frame_interval(world, options_.frame_interval));
  }
  return std::nullopt;
}

void WindowHost::wait_for_work() {
  const RedrawRequests* requests = app_.world().get_resource<RedrawRequests>();
  // The signal is tested last, so when next_update is already set it is not consumed and remains
  // for a later frame. The take after the wait clears the signal that may have ended it, which
  // would otherwise let the next wait return at once.
  if (requests == nullptr || requests->next_update || wake_->take()) return;
  glfw_->wait_events(requests->update_by);
  (void)wake_->take();
}

void WindowHost::request_frame(bool events_delivered) {
  auto* requests = app_.world().get_resource_mut<RedrawRequests>();
  if (requests == nullptr) return;
  // Opens a new round. If frame 1 sets next_update, frame 2 skips the wait and clears the flag
  // here, so frame 3 waits again unless frame 2 asked for another update or the signal is raised.
  requests->this_frame = events_delivered;
  requests->next_update = false;
  requests->update_by.reset();
}

void WindowHost::sync_windows() {
  // Opening comes first, so a new window is adjusted and lent in the same pass, and a UI attached
  // while opening is seen by the ui() call below.
  open_windows_of_new_entities();
  engine::World& world = app_.world();
  renderer::UiContext* ui = session_->ui();
  const std::optional<renderer::CursorIcon> pointer = ui != nullptr ? ui_cursor(*ui) : std::nullopt;
  for (NativeWindow& window : windows_) {
    apply_window_changes(world, window, window.entity == ui_window_ ? pointer : std::nullopt);
  }
  lend_windows();
}

void WindowHost::lend_windows() {
  // Swapping keeps the storage of both vectors and leaves the previous list in last_lent_ for the
  // comparison.
  std::swap(lent_, last_lent_);
  lent_.clear();
  for (const NativeWindow& window : windows_) {
    lent_.push_back({.entity = window.entity,
                     .window = window.window.get(),
                     .ui = window.entity == ui_window_ ? session_->ui() : nullptr});
  }
  const auto same = [](const LentWindow& a, const LentWindow& b) {
    return a.entity == b.entity && a.window == b.window && a.ui == b.ui;
  };
  // A window opened or closed, or a UI attached or detached, changes the list and asks for a
  // frame. RedrawRequests is absent unless drawing on demand, and then nothing is asked.
  if (!std::ranges::equal(lent_, last_lent_, same)) {
    if (auto* requests = app_.world().get_resource_mut<RedrawRequests>()) requests->request();
  }
  session_->lend_windows(lent_);
}

void WindowHost::close_windows_of_gone_entities() {
  engine::World& world = app_.world();
  const std::size_t before = windows_.size();
  std::erase_if(windows_, [&](NativeWindow& window) {
    // The component decides, not the entity's life: an entity that lives on without its Window
    // loses its native window too.
    if (world.get<engine::Window>(window.entity) != nullptr) return false;
    if (window.entity == ui_window_) {
      // The UI was created on this window's handle, so it goes before erase_if destroys the
      // window. Resetting ui_window_ lets a later primary window take a UI.
      session_->detach_ui();
      ui_window_ = {};
    }
    return true;
  });
  std::erase_if(failed_, [&](engine::Entity entity) { return !world.is_alive(entity); });
  // The render world still holds pointers to the windows just destroyed, so the list is renewed at
  // once.
  if (windows_.size() != before) lend_windows();
}

void WindowHost::open_windows_of_new_entities() {
  engine::World& world = app_.world();
  // Collected beforehand so that no query is being iterated while open_native_window works on the
  // world.
  std::vector<engine::Entity> wanted;
  for (engine::Entity entity : world.query<engine::Entity, engine::With<engine::Window>>()) {
    if (native(entity) == nullptr && std::ranges::find(failed_, entity) == failed_.end()) {
      wanted.push_back(entity);
    }
  }
  for (engine::Entity entity : wanted) {
    auto opened = open_native_window(world, entity, session_->renderer(), options_.vsync);
    if (!opened) {
      window_log().error("The window of entity {} cannot be opened: {}", engine::to_string(entity),
                         opened.error().message);
      // Remembered until the entity dies, so the failure is logged once instead of being retried
      // on every sync.
      failed_.push_back(entity);
      continue;
    }
    windows_.push_back(std::move(*opened));
    // Only a primary window gets a UI, and only while the session has none.
    if (session_->ui() != nullptr || !world.has<engine::PrimaryWindow>(entity)) continue;
    auto ui = renderer::UiContext::create({.window = windows_.back().window->handle(),
                                           .renderer = &session_->renderer(),
                                           .font_sizes = options_.ui_font_sizes,
                                           .fonts = fonts_.get()});
    fonts_.reset();  // spent: a later UI loads its own
    if (!ui) {
      window_log().warn("The window has no UI: {}", ui.error().message);
      continue;
    }
    // The window's cursor is the engine's, or the UI's while the UI holds the pointer.
    (*ui)->io().ConfigFlags |= ImGuiConfigFlags_NoMouseCursorChange;
    session_->attach_ui(std::move(*ui));
    ui_window_ = entity;
  }
}

bool WindowHost::any_shown() const {
  return std::ranges::any_of(windows_, [](const NativeWindow& window) {
    const VkExtent2D size = window.window->framebuffer_size();
    return size.width != 0 && size.height != 0;
  });
}

engine::AppExit WindowRunner::operator()(engine::App& app) const {
  return run_host<WindowHost>(app, options, "Windows");
}

void close_when_requested(engine::MessageReader<engine::WindowCloseRequested> requests,
                          engine::Query<engine::Entity, engine::With<engine::Window>> windows,
                          engine::Commands commands) {
  std::vector<engine::Entity> closed;
  for (const engine::WindowCloseRequested& request : requests.read()) {
    // Despawns are queued, so the query still contains a window whose despawn was requested
    // earlier in this loop. The list catches repeats: requests for A, A, B despawn A and B once
    // each.
    if (!windows.contains(request.window) ||
        std::ranges::find(closed, request.window) != closed.end()) {
      continue;
    }
    closed.push_back(request.window);
    commands.entity(request.window).despawn();
  }
}

void exit_on_all_closed(engine::Query<engine::Entity, engine::With<engine::Window>> windows,
                        engine::MessageWriter<engine::AppExit> exit) {
  // Checked on each run, so an app that has no window entity by the first run exits then as well.
  if (windows.empty()) exit.write(engine::AppExit::success());
}

void exit_on_primary_closed(
    engine::Query<engine::Entity, engine::With<engine::PrimaryWindow>> windows,
    engine::MessageWriter<engine::AppExit> exit) {
  // Other windows may still be open; what counts is that no entity carries PrimaryWindow.
  if (windows.empty()) exit.write(engine::AppExit::success());
}

void WindowRunnerPlugin::build(engine::App& app) const {
  add_render_and_ui(app);
  app.add_systems(engine::Last, engine::fn<sync_host_windows>);
  if (close_when_requested) {
    // The qualified name selects the free function, because the plain name here is the plugin's
    // own flag.
    app.add_systems(engine::Update, engine::fn<engine_window::close_when_requested>);
  }
  switch (exit_condition) {
    case ExitCondition::on_all_closed:
      app.add_systems(engine::PostUpdate, engine::fn<exit_on_all_closed>);
      break;
    case ExitCondition::on_primary_closed:
      app.add_systems(engine::PostUpdate, engine::fn<exit_on_primary_closed>);
      break;
    case ExitCondition::dont_exit:
      break;
  }
  app.set_runner(WindowRunner{host});
}

}  // namespace engine_window
