#pragma once

// The session requests of the XR core carried out against the runtime: begin on Ready, end on
// Stopping, and the request to exit; `OxrSessionStarted` is true from a successful begin until
// the end.

#include <memory>
#include <optional>

#include "engine/app.h"
#include "engine/commands.h"
#include "openxr_binding/session.h"
#include "openxr_binding/swapchain.h"
#include "xr_core/session_plugin.h"

namespace openxr_binding {

// The session in the main world.
struct OxrSession {
  std::shared_ptr<SessionHandle> session;
};

struct OxrSessionStarted {
  bool started = false;
};

struct OxrSystemId {
  XrSystemId id = XR_NULL_SYSTEM_ID;
};

// The xrWaitFrame side of the session (main world) and its xrBeginFrame/xrEndFrame side (render
// world).
struct OxrFrameWaiter {
  std::shared_ptr<SessionHandle> session;
};
struct OxrFrameStream {
  std::shared_ptr<SessionHandle> session;
};

// The swapchain, in the render world alone: whether this frame holds an image to draw into and
// whether it is waited for.
struct OxrSwapchain {
  std::shared_ptr<Swapchain> swapchain;
  bool acquired = false;
  bool waited = false;
};

// What the render world takes over from a created session at its next extraction.
struct OxrRenderResources {
  OxrSession session;
  OxrFrameStream frame_stream;
  OxrSwapchain swapchain;
  OxrSwapchainImages images;
  OxrCurrentSessionConfig config;
  xr_core::XrDestroySessionRender destroy;
};

// How the session came to its end, for what follows its teardown: a new session after a loss,
// the end of the engine when the runtime ended it unasked.
struct OxrSessionEnd {
  bool exit_requested = false;
  bool restart = false;
  bool instance_lost = false;  // the runtime will lose the instance: no session can follow
};

// XrState Running and OxrSession present.
bool openxr_session_running(std::optional<engine::Res<xr_core::XrState>> state,
                            std::optional<engine::Res<OxrSession>> session);
// A begun session whose state is neither Stopping nor Exiting.
bool should_run_frame_loop(std::optional<engine::Res<OxrSessionStarted>> started,
                           std::optional<engine::Res<xr_core::XrState>> state);

void begin_xr_session(engine::World& world);
void end_xr_session(engine::World& world);
// A session that is not running is not asked: the exit is announced here (Exiting, no restart).
void request_exit_xr_session(engine::Res<OxrInstance> instance, engine::Res<OxrSession> session,
                             engine::Res<OxrSessionStarted> started,
                             engine::ResMut<OxrSessionEnd> end,
                             engine::ResMut<xr_core::XrState> state,
                             engine::MessageWriter<xr_core::XrStateChanged> changes);

// Runs XrPreDestroySession, drops this world's session objects, clears OxrSessionStarted and
// sets XrState to Available.
void destroy_xr_session(engine::World& world);
// Tells the render world to drop its session objects too.
void request_render_session_destroy(engine::Res<xr_core::XrDestroySessionRender> destroy);
// Once the render world has let go (the flag falls): XrSessionDestroyedMessage and Available;
// after a loss Available is announced again (a new session), and a session the runtime ended
// unasked ends the engine.
void detect_session_destroyed(engine::Res<xr_core::XrDestroySessionRender> destroy,
                              engine::ResMut<OxrSessionEnd> end,
                              engine::MessageWriter<xr_core::XrSessionDestroyedMessage> destroyed,
                              engine::MessageWriter<xr_core::XrStateChanged> changes,
                              engine::MessageWriter<engine::AppExit> exits,
                              engine::Commands commands, engine::Local<bool> was_set);
bool state_is_exiting(std::optional<engine::Res<xr_core::XrState>> state);

// The systems in XrFirst's SessionStateUpdateEvents, with their conditions.
void add_session_requests(engine::App& app);

}  // namespace openxr_binding
