#pragma once

// The windowed runner: every entity with an engine::Window gets a GLFW window with a swapchain,
// and each frame
//   1. the system's events become the window components' state (size, scale factor, position,
//      focus, cursor position), the monitor entities (unless the app keeps them) and the
//      engine's messages (KeyboardInput,
//      MouseButtonInput, MouseMotion, MouseWheel, WindowCloseRequested, WindowResized,
//      WindowMoved, WindowScaleFactorChanged);
//   2. the app runs one update (the UI pass of the primary window included); in its Last
//      schedule windows of new window entities open and the components' changes (title, size,
//      mode, position, visibility, decorations, cursor) reach the system; then the render world
//      draws into each window the frame its camera sees, the primary one with the UI on top;
//   3. windows of despawned window entities close.
// Drawing on demand, the host waits before step 1 until something asks for a frame (redraw.h).
// It ends after the update in which an AppExit was written.
//
//   App app;
//   app.add_plugins(ScenePlugins{}, WindowRunnerPlugin{});
//   return app.run().code;

#include <chrono>
#include <memory>
#include <optional>
#include <vector>

#include "engine/engine.h"
#include "engine_scene/scene.h"
#include "engine_window/render_frame.h"
#include "renderer/gpu_context.h"
#include "renderer/ui_font_loader.h"
#include "renderer/window.h"

namespace engine_window {

class FramePacer;
class GlfwLibrary;
class MonitorList;
class RedrawSignal;
struct LentWindow;
class RenderSession;
struct NativeWindow;

struct WindowHostOptions {
  renderer::ContextOptions gpu;  // presentation is always on
  // FIFO presentation, with frames held to the fastest monitor's refresh rate where presenting
  // does not wait for the display; otherwise frames as fast as they are drawn.
  bool vsync = true;
  // Pace of the frames while no window is shown, and with vsync where no monitor tells its
  // refresh rate.
  std::chrono::nanoseconds frame_interval = std::chrono::microseconds(16'667);
  // Off when another clock (an XR runtime's frame wait) paces the frames.
  bool pace_frames = true;
  std::vector<float> ui_font_sizes;  // the UI's fonts, one per size (empty: the default)
  // GLFW's monitors become the Monitor entities; off where the app keeps them itself (windows
  // then go to the areas of its entities).
  bool list_monitors = true;
  // Frames drawn only when something changed (redraw.h): between them the host sleeps until a
  // window event, a RedrawSignal or the time an update asked for, at most one drawn frame per
  // frame interval. Off, every frame is drawn.
  bool draw_on_demand = false;
};

class WindowHost {
 public:
  // Fails without a display or a GPU; the app needs WindowRunnerPlugin.
  static renderer::Result<std::unique_ptr<WindowHost>> create(engine::App& app,
                                                              const WindowHostOptions& options);
  WindowHost(const WindowHost&) = delete;
  WindowHost& operator=(const WindowHost&) = delete;
  ~WindowHost();  // closes every window

  // One frame; the exit asked for in it, if any.
  std::optional<engine::AppExit> frame();

  // The system window of a window entity; null while it has none.
  renderer::Window* native(engine::Entity window) const;
  std::size_t open_windows() const;

  // In the update's Last schedule: windows of new entities open, components' changes apply.
  void sync_windows();

 private:
  WindowHost(engine::App& app, const WindowHostOptions& options);
  void close_windows_of_gone_entities();
  void open_windows_of_new_entities();
  void lend_windows();
  // Whether any window is shown (not minimised).
  bool any_shown() const;
  // Drawing on demand: sleeps until an event, a wake-up or the time the last update asked for.
  void wait_for_work();
  // Drawing on demand: this update's requests from the events and wake-ups that came.
  void request_frame(bool events_delivered);

  engine::App& app_;
  WindowHostOptions options_;
  std::unique_ptr<GlfwLibrary> glfw_;
  std::unique_ptr<RenderSession> session_;
  std::unique_ptr<MonitorList> monitors_;
  std::vector<NativeWindow> windows_;
  std::vector<engine::Entity> failed_;  // entities whose window could not be opened
  std::vector<LentWindow> lent_;        // refilled for each lending, its room kept
  engine::Entity ui_window_;            // the window the UI context belongs to
  std::unique_ptr<FramePacer> pacer_;
  std::shared_ptr<RedrawSignal> wake_;  // drawing on demand
  // The UI's fonts, loading from the host's creation until the primary window's UI takes them.
  std::unique_ptr<renderer::UiFontAtlasLoader> fonts_;
  std::vector<LentWindow> last_lent_;  // the previous lending, to see a change
};

struct WindowRunner {
  WindowHostOptions options;
  // An error exit when there is no display or no GPU.
  engine::AppExit operator()(engine::App& app) const;
};

// When a close request ends the app.
enum class ExitCondition { on_primary_closed, on_all_closed, dont_exit };

// RenderPlugin and UiPlugin (unless added before), the closing rules and the windowed runner.
struct WindowRunnerPlugin {
  WindowHostOptions host;
  ExitCondition exit_condition = ExitCondition::on_all_closed;
  // A close request despawns its window entity (else the app decides what to do with it).
  bool close_when_requested = true;

  void build(engine::App& app) const;
};

// The closing rules, as systems: despawn the window entities whose close was requested
// (Update); write AppExit when no window entity is left / no primary window (PostUpdate).
void close_when_requested(engine::MessageReader<engine::WindowCloseRequested> requests,
                          engine::Query<engine::Entity, engine::With<engine::Window>> windows,
                          engine::Commands commands);
void exit_on_all_closed(engine::Query<engine::Entity, engine::With<engine::Window>> windows,
                        engine::MessageWriter<engine::AppExit> exit);
void exit_on_primary_closed(
    engine::Query<engine::Entity, engine::With<engine::PrimaryWindow>> windows,
    engine::MessageWriter<engine::AppExit> exit);

}  // namespace engine_window
