#pragma once

// The binding's spine in the engine: `OxrInitPlugin` connects to the runtime while it is built,
// lends the renderer the Vulkan device it shares with the runtime (`RenderGpuContext`),
// publishes the instance, the system and the session-creation inputs in both worlds and
// announces Available once; the session systems then follow the XR core's requests. On failure
// it logs "Failed to initialize openxr: ..." and leaves `XrState` Unavailable: the renderer
// makes its own device and nothing of the binding runs.

#include <optional>
#include <vector>

#include "engine/app.h"
#include "openxr_binding/init.h"
#include "openxr_binding/session_systems.h"
#include "openxr_binding/swapchain.h"
#include "xr_core/session_plugin.h"

namespace openxr_binding {

// Main world, exclusive: the session and its swapchain from OxrSessionConfig and the runtime's
// offers ("Failed to initialize XrSession: ..." when that fails), then XrSessionCreated and
// XrSessionCreatedMessage either way.
void create_xr_session(engine::World& world);
// Render world's extraction: the session objects of a new session move in.
void transfer_xr_resources(engine::MainWorld main, engine::Commands commands);
bool render_destroy_requested(std::optional<engine::Res<xr_core::XrDestroySessionRender>> destroy);
// Render world, after its teardown: the flag falls, the main world may report the end.
void acknowledge_render_session_destroy(engine::Res<xr_core::XrDestroySessionRender> destroy,
                                        engine::Commands commands);

struct OxrInitPlugin {
  AppInfo app_info;  // named on the XR and Vulkan instances
  OxrExtensionSet exts;
  std::optional<std::vector<GraphicsBackend>> backends;
  VulkanGraphicsOptions graphics;  // presentation for windows

  void build(engine::App& app) const;
  void finish(engine::App& app) const;
};

}  // namespace openxr_binding
