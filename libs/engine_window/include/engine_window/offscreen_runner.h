#pragma once

// Frames drawn into an offscreen image instead of a window, for tests and machines without a
// display: the image stands in for the primary window (the window entity gets its size), and
// each frame shows what a window would, the UI included. `OffscreenHost` runs frames one at a
// time and reads them back; `OffscreenRunner` runs them until an AppExit.
//
//   App app;
//   app.add_plugins(ScenePlugins{}, OffscreenRunnerPlugin{{.width = 640, .height = 360}});
//   auto host = OffscreenHost::create(app, {.width = 640, .height = 360});
//   (*host)->frame();
//   renderer::Image image = *(*host)->read_back();

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "engine/app.h"
#include "renderer/gpu_context.h"
#include "renderer/image.h"
#include "renderer/render_target.h"
#include "renderer/ui_input_script.h"

namespace engine_window {

class RenderSession;

struct OffscreenOptions {
  std::uint32_t width = 1280;
  std::uint32_t height = 720;
  renderer::ContextOptions gpu;
  bool ui = true;  // a UI context of the image's size (ImGui calls in UiPass are drawn)
  std::vector<float> ui_font_sizes;  // the UI's fonts, one per size (empty: the default)
};

class OffscreenHost {
 public:
  // The app needs RenderPlugin (OffscreenRunnerPlugin adds it).
  static renderer::Result<std::unique_ptr<OffscreenHost>> create(engine::App& app,
                                                                 const OffscreenOptions& options);
  OffscreenHost(const OffscreenHost&) = delete;
  OffscreenHost& operator=(const OffscreenHost&) = delete;
  ~OffscreenHost();

  // One update of the app, its frame drawn in the render world; the exit asked for in it, if any
  // (then nothing is drawn).
  std::optional<engine::AppExit> frame();
  // Waits for the last frame and copies it out.
  renderer::Result<renderer::Image> read_back();
  // The UI's pointer and keys: one step is applied before each frame (nothing without a UI).
  renderer::UiInputScript& ui_script() { return ui_script_; }

 private:
  OffscreenHost(engine::App& app, const OffscreenOptions& options);
  void fit_primary_window();

  engine::App& app_;
  OffscreenOptions options_;
  std::unique_ptr<RenderSession> session_;
  std::shared_ptr<renderer::RenderTarget> target_;
  renderer::UiInputScript ui_script_;
};

struct OffscreenRunner {
  OffscreenOptions options;
  // An error exit when the GPU cannot be set up.
  engine::AppExit operator()(engine::App& app) const;
};

// RenderPlugin and UiPlugin (unless added before) and the offscreen runner.
struct OffscreenRunnerPlugin {
  OffscreenOptions options;
  void build(engine::App& app) const;
};

}  // namespace engine_window
