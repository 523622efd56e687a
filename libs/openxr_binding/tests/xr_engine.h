#pragma once

// An engine with the binding's plugins, drawing offscreen, against the test runtime through the
// loader: the session starts by itself once frames run.

#include <functional>
#include <memory>
#include <stdexcept>
#include <vector>

#include "engine_window/offscreen_runner.h"
#include "engine_window/render_plugin.h"
#include "openxr_binding/events_plugin.h"
#include "openxr_binding/init_plugin.h"
#include "openxr_binding/overlay.h"
#include "openxr_binding/reference_space.h"
#include "openxr_binding/render_plugin.h"
#include "test_runtime.h"
#include "xr_core/camera.h"

namespace openxr_binding::testing {

inline constexpr std::uint32_t kWidth = 96;
inline constexpr std::uint32_t kHeight = 64;

struct XrEngine {
  TestRuntime runtime = TestRuntime::load();
  engine::App app;
  std::unique_ptr<engine_window::OffscreenHost> host;

  // `more_plugins` adds the plugins under test after the binding's own.
  explicit XrEngine(const char* scenario,
                    OxrExtensionSet exts = OxrExtensionSet::of({"XR_EXT_hand_tracking"}),
                    const std::function<void(engine::App&)>& more_plugins = {}) {
    if (runtime.set_scenario(scenario) != 0) throw std::runtime_error("not a scenario");
    engine::Window window;
    window.resolution = {kWidth, kHeight, 1.0f};
    app.add_plugins(engine::ScenePlugins{window},
                    engine_window::OffscreenRunnerPlugin{{.width = kWidth, .height = kHeight}});
    app.insert_resource(engine::ClearColor{engine::Color::linear_rgba(0, 0, 0, 0)});
    app.insert_resource(OxrSessionConfig{.blend_modes = {XR_ENVIRONMENT_BLEND_MODE_ALPHA_BLEND,
                                                         XR_ENVIRONMENT_BLEND_MODE_ADDITIVE,
                                                         XR_ENVIRONMENT_BLEND_MODE_OPAQUE}});
    app.add_plugins(xr_core::XrSessionPlugin{true});
    app.add_plugins(
        OxrInitPlugin{.app_info = {"binding tests", {0, 0, 1}}, .exts = std::move(exts)});
    app.add_plugins(OxrEventsPlugin{}, OxrReferenceSpacePlugin{}, OxrRenderPlugin{},
                    xr_core::XrCameraPlugin{}, OxrOverlayPlugin{});
    if (more_plugins) more_plugins(app);
    auto made = engine_window::OffscreenHost::create(app, {.width = kWidth, .height = kHeight});
    if (!made) throw std::runtime_error(made.error().message);
    host = std::move(*made);
  }

  void spawn_panel(glm::vec3 centre, engine::Color color) {
    engine::World& world = app.world();
    auto mesh =
        world.resource_mut<engine::Assets<engine::Mesh>>().add(engine::Mesh::rectangle(1.0f, 1.0f));
    auto material = world.resource_mut<engine::Assets<engine::UnlitMaterial>>().add(
        engine::UnlitMaterial{.color = color});
    world.spawn(engine::Mesh3d{mesh}, engine::MeshMaterial3d<engine::UnlitMaterial>{material},
                engine::Transform::from_translation(centre));
  }

  // Frames until `done` holds; false when it does not within 300 frames.
  template <class F>
  bool frames_until(F done) {
    for (int frame = 0; frame < 300; ++frame) {
      if (host->frame().has_value()) return done();
      if (done()) return true;
    }
    return false;
  }
};

// Frames of the engine, each noting the frame state the main world waited for.
inline std::vector<OxrFrameState> frame_states(XrEngine& xr, int frames) {
  std::vector<OxrFrameState> states;
  for (int frame = 0; frame < frames; ++frame) {
    EXPECT_FALSE(xr.host->frame().has_value());
    if (const auto* state = xr.app.world().get_resource<OxrFrameState>()) states.push_back(*state);
  }
  return states;
}

}  // namespace openxr_binding::testing
