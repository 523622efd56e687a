#include "openxr_binding/session_systems.h"

#include <fmt/format.h>

#include "engine/condition.h"
#include "log_target.h"
#include "xr_core/session_plugin.h"

namespace openxr_binding {
namespace {

[[noreturn]] void stop(std::string_view what, XrResult result) {
  engine::fatal(fmt::format("{}: {}", what, xr_result_description(result)));
}

}  // namespace

bool openxr_session_running(std::optional<engine::Res<xr_core::XrState>> state,
                            std::optional<engine::Res<OxrSession>> session) {
  return state.has_value() && (*state)->state == xr_core::XrState::Running && session.has_value();
}

bool should_run_frame_loop(std::optional<engine::Res<OxrSessionStarted>> started,
                           std::optional<engine::Res<xr_core::XrState>> state) {
  return started.has_value() && (*started)->started && state.has_value() &&
         (*state)->state != xr_core::XrState::Stopping &&
         (*state)->state != xr_core::XrState::Exiting;
}

void begin_xr_session(engine::World& world) {
  const auto& session = world.resource<OxrSession>().session;
  const auto& fp = world.resource<OxrInstance>().instance->fp();
  XrSessionBeginInfo info{XR_TYPE_SESSION_BEGIN_INFO};
  info.primaryViewConfigurationType = XR_VIEW_CONFIGURATION_TYPE_PRIMARY_STEREO;
  if (const XrResult r = fp.begin_session(session->handle(), &info); XR_FAILED(r)) {
    stop("Failed to begin session", r);
  }
  world.resource_mut<OxrSessionStarted>().started = true;
  world.run_schedule(xr_core::XrPostSessionBegin);
}

void end_xr_session(engine::World& world) {
  world.run_schedule(xr_core::XrPreSessionEnd);
  const auto& session = world.resource<OxrSession>().session;
  const auto& fp = world.resource<OxrInstance>().instance->fp();
  if (const XrResult r = fp.end_session(session->handle()); XR_FAILED(r)) {
    stop("Failed to end session", r);
  }
  world.resource_mut<OxrSessionStarted>().started = false;
}

void request_exit_xr_session(engine::Res<OxrInstance> instance, engine::Res<OxrSession> session,
                             engine::Res<OxrSessionStarted> started,
                             engine::ResMut<OxrSessionEnd> end,
                             engine::ResMut<xr_core::XrState> state,
                             engine::MessageWriter<xr_core::XrStateChanged> changes) {
  end->exit_requested = true;
  const auto announce_exit = [&] {
    const auto exiting = xr_core::XrState::exiting(false);
    *state = exiting;
    changes.write(xr_core::XrStateChanged{exiting});
  };
  // The runtime refuses an exit request for a session that is not running.
  if (!started->started) return announce_exit();
  const XrResult r = instance->instance->fp().request_exit_session(session->session->handle());
  if (r == XR_ERROR_INSTANCE_LOST) {
    // Nothing more can be asked of the runtime: the session is over.
    oxr_log().warn("OpenXR instance lost: the session ends without the runtime");
    return announce_exit();
  }
  if (XR_FAILED(r)) stop("Failed to request exit", r);
}

bool state_is_exiting(std::optional<engine::Res<xr_core::XrState>> state) {
  return state.has_value() && (*state)->state == xr_core::XrState::Exiting;
}

void destroy_xr_session(engine::World& world) {
  world.run_schedule(xr_core::XrPreDestroySession);
  if (auto* end = world.get_resource_mut<OxrSessionEnd>()) {
    end->restart = world.resource<xr_core::XrState>().should_restart;
  }
  world.remove_resource<OxrSession>();
  world.remove_resource<OxrFrameWaiter>();
  world.remove_resource<OxrFrameStream>();
  world.remove_resource<OxrSwapchain>();
  world.remove_resource<OxrSwapchainImages>();
  world.remove_resource<OxrCurrentSessionConfig>();
  // A session lost while running was never ended: the frame loop must not go on.
  if (auto* started = world.get_resource_mut<OxrSessionStarted>()) started->started = false;
  world.insert_resource(xr_core::XrState{xr_core::XrState::Available});
}

void detect_session_destroyed(engine::Res<xr_core::XrDestroySessionRender> destroy,
                              engine::ResMut<OxrSessionEnd> end,
                              engine::MessageWriter<xr_core::XrSessionDestroyedMessage> destroyed,
                              engine::MessageWriter<xr_core::XrStateChanged> changes,
                              engine::MessageWriter<engine::AppExit> exits,
                              engine::Commands commands, engine::Local<bool> was_set) {
  const bool set = destroy->flag->load(std::memory_order_relaxed);
  if (*was_set && !set) {
    oxr_log().debug("XrSession was fully destroyed!");
    destroyed.write(xr_core::XrSessionDestroyedMessage{});
    commands.insert_resource(xr_core::XrState{xr_core::XrState::Available});
    if (end->restart && !end->instance_lost) {
      changes.write(xr_core::XrStateChanged{xr_core::XrState{xr_core::XrState::Available}});
    } else if (!end->exit_requested || end->instance_lost) {
      oxr_log().info("OpenXR runtime ended the session");
      exits.write(engine::AppExit::success());
    }
    *end = {};
  }
  *was_set = set;
}

void request_render_session_destroy(engine::Res<xr_core::XrDestroySessionRender> destroy) {
  destroy->flag->store(true, std::memory_order_relaxed);
  oxr_log().debug("setting destroy render session");
}

void add_session_requests(engine::App& app) {
  using xr_core::XrState;
  const auto set = xr_core::system_set(xr_core::XrFirstSet::SessionStateUpdateEvents);
  app.init_resource<OxrSessionStarted>();
  app.init_resource<OxrSessionEnd>();
  app.add_systems(xr_core::XrFirst,
                  engine::fn<begin_xr_session>
                      .in_set(set)
                      .run_if(xr_core::state_equals(XrState{XrState::Ready}))
                      .run_if(engine::on_message<xr_core::XrBeginSessionMessage>()));
  app.add_systems(xr_core::XrFirst,
                  engine::fn<end_xr_session>
                      .in_set(set)
                      .run_if(xr_core::state_equals(XrState{XrState::Stopping}))
                      .run_if(engine::on_message<xr_core::XrEndSessionMessage>()));
  app.add_systems(
      xr_core::XrFirst,
      engine::fn<request_exit_xr_session>.in_set(set).run_if(engine::fn<xr_core::session_created>).run_if(engine::on_message<xr_core::XrRequestExitMessage>()));
  app.add_systems(
      xr_core::XrFirst,
      engine::chain(engine::fn<destroy_xr_session>, engine::fn<request_render_session_destroy>)
          .in_set(set)
          .run_if(engine::fn<state_is_exiting>)
          .run_if(engine::on_message<xr_core::XrDestroySessionMessage>()));
  app.add_systems(xr_core::XrFirst, engine::fn<detect_session_destroyed>.in_set(set));
}

}  // namespace openxr_binding
