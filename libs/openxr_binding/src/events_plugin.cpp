/*
 * Drains OpenXR's event queue into a list of handler systems, and turns session events into engine
 * state and messages. The plugin creates the handler list and adds poll_events, which runs only
 * while openxr_session_available holds. poll_events passes an event to the handlers as OxrEventIn,
 * the input that handle_events takes. handle_events maps a new session state through xr_state_of
 * and stores it in XrState, which the run condition reads in turn.
 */
#include "openxr_binding/events_plugin.h"

#include <fmt/format.h>

#include "log_target.h"
#include "xr_core/session_plugin.h"

namespace openxr_binding {
namespace {

std::string state_name(XrSessionState state) {
  switch (state) {
    case XR_SESSION_STATE_UNKNOWN:
      return "UNKNOWN";
    case XR_SESSION_STATE_IDLE:
      return "IDLE";
    case XR_SESSION_STATE_READY:
      return "READY";
    case XR_SESSION_STATE_SYNCHRONIZED:
      return "SYNCHRONIZED";
    case XR_SESSION_STATE_VISIBLE:
      return "VISIBLE";
    case XR_SESSION_STATE_FOCUSED:
      return "FOCUSED";
    case XR_SESSION_STATE_STOPPING:
      return "STOPPING";
    case XR_SESSION_STATE_LOSS_PENDING:
      return "LOSS_PENDING";
    case XR_SESSION_STATE_EXITING:
      return "EXITING";
    default:
      // A value without a name here, such as one from an extension, is logged as its decimal
      // number.
      return std::to_string(static_cast<std::int32_t>(state));
  }
}

}  // namespace

bool openxr_session_available(std::optional<engine::Res<xr_core::XrState>> state,
                              std::optional<engine::Res<OxrInstance>> instance) {
  // The has_value test must come first, since the state is dereferenced right after it.
  return state.has_value() && (*state)->state != xr_core::XrState::Unavailable &&
         instance.has_value();
}

void poll_events(engine::World& world) {
  // Held here: the handlers may change the world's resources.
  const OxrInstance instance = world.resource<OxrInstance>();
  // The list is moved out because the handlers get the whole world mutably while the loop walks
  // it. Until it is put back below, the world has no OxrEventHandlers resource.
  OxrEventHandlers handlers = std::move(world.resource_mut<OxrEventHandlers>());
  world.remove_resource<OxrEventHandlers>();
  const auto drained = drain_events(instance, [&](const OxrEvent& event) {
    for (const auto id : handlers.handlers) {
      // A handler that fails is logged and the remaining ones still get the event.
      if (auto ran = engine::run_system_with(world, id, OxrEventIn{event}); !ran) {
        oxr_log().error("error when running oxr event handler: {}", ran.error().message);
      }
    }
  });
  // Put back before the error check, so the list returns to the world whether or not the drain
  // succeeded.
  world.insert_resource(std::move(handlers));
  if (!drained) {
    engine::fatal(fmt::format("Failed to poll event: {}", xr_result_description(drained.error())));
  }
}

std::optional<xr_core::XrState> xr_state_of(XrSessionState state) {
  using xr_core::XrState;
  switch (state) {
    case XR_SESSION_STATE_IDLE:
      return XrState{XrState::Idle};
    case XR_SESSION_STATE_READY:
      return XrState{XrState::Ready};
    // The engine does not tell these three apart: a move from VISIBLE to FOCUSED maps to Running
    // both times.
    case XR_SESSION_STATE_SYNCHRONIZED:
    case XR_SESSION_STATE_VISIBLE:
    case XR_SESSION_STATE_FOCUSED:
      return XrState{XrState::Running};
    case XR_SESSION_STATE_STOPPING:
      return XrState{XrState::Stopping};
    case XR_SESSION_STATE_LOSS_PENDING:
      return XrState::exiting(true);
    case XR_SESSION_STATE_EXITING:
      return XrState::exiting(false);
    default:
      return std::nullopt;
  }
}

void handle_events(engine::In<OxrEventIn> event, engine::ResMut<xr_core::XrState> state,
                   engine::MessageWriter<xr_core::XrStateChanged> changes,
                   std::optional<engine::ResMut<OxrSessionEnd>> end,
                   engine::MessageWriter<xr_core::XrRequestExitMessage> exit_requests,
                   engine::MessageWriter<engine::AppExit> exits) {
  switch (event->event.type) {
    case XR_TYPE_EVENT_DATA_INSTANCE_LOSS_PENDING:
      oxr_log().warn("OpenXR instance loss pending");
      if (end.has_value()) (*end)->instance_lost = true;
      // Relies on the declared order of the XrState values: from Idle upwards there is a session
      // to ask to exit, while below it the app is told to exit directly.
      if (state->state >= xr_core::XrState::Idle) {
        exit_requests.write({});
      } else {
        oxr_log().info("OpenXR runtime ended the session");
        exits.write(engine::AppExit::success());
      }
      return;
    case XR_TYPE_EVENT_DATA_EVENTS_LOST:
      oxr_log().warn("lost {} XR events", event->event.as<XrEventDataEventsLost>().lostEventCount);
      return;
    case XR_TYPE_EVENT_DATA_SESSION_STATE_CHANGED: {
      const XrSessionState session_state = event->event.as<XrEventDataSessionStateChanged>().state;
      oxr_log().info("entered XR state {}", state_name(session_state));
      // A state this binding does not know (UNKNOWN, a later version's) changes nothing.
      const auto mapped = xr_state_of(session_state);
      if (!mapped) return;
      changes.write(xr_core::XrStateChanged{*mapped});
      *state = *mapped;
      return;
    }
    default:
      return;
  }
}

void OxrEventsPlugin::build(engine::App& app) const {
  // poll_events reads this resource without testing for it, so it has to exist before the system
  // first runs.
  app.init_resource<OxrEventHandlers>();
  app.add_systems(
      xr_core::XrFirst,
      engine::fn<poll_events>.in_set(xr_core::system_set(xr_core::XrFirstSet::Poll)).run_if(engine::fn<openxr_session_available>));
}

}  // namespace openxr_binding
