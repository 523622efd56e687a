/*
 * Answers questions about the current session state and turns announced changes into requests to
 * the runtime binding. The conditions look at XrState as it is now, while auto_handle_session
 * works through the messages, so a state that came and went between two runs still gets its
 * request.
 */
#include "xr_core/session.h"

#include <fmt/format.h>

namespace xr_core {

bool session_available(std::optional<engine::Res<XrState>> state) {
  return state && (*state)->state != XrState::Unavailable;
}

bool session_created(std::optional<engine::Res<XrState>> state) {
  // Relies on the order of the enumerators: Idle and all after it, Exiting included, count as
  // created.
  return state && (*state)->state > XrState::Available;
}

bool session_running(std::optional<engine::Res<XrState>> state) {
  return state && (*state)->state == XrState::Running;
}

engine::Condition state_equals(XrState wanted) {
  // The name shows the state as its number: Running without restart is "state_equals(4, false)".
  return engine::named(
      fmt::format("state_equals({}, {})", static_cast<int>(wanted.state), wanted.should_restart),
      [wanted](std::optional<engine::Res<XrState>> state) { return state && **state == wanted; });
}

void auto_handle_session(engine::MessageReader<XrStateChanged> changes,
                         engine::MessageWriter<XrCreateSessionMessage> create,
                         engine::MessageWriter<XrBeginSessionMessage> begin,
                         engine::MessageWriter<XrEndSessionMessage> end,
                         engine::MessageWriter<XrDestroySessionMessage> destroy,
                         engine::Local<bool> refuses_restart) {
  for (const XrStateChanged& change : changes.read()) {
    switch (change.state.state) {
      case XrState::Available:
        // The flag outlives the run and follows the latest Exiting: after one without restart, a
        // later Available creates nothing.
        if (!*refuses_restart) create.write({});
        break;
      case XrState::Ready:
        begin.write({});
        break;
      case XrState::Stopping:
        end.write({});
        break;
      case XrState::Exiting:
        *refuses_restart = !change.state.should_restart;
        destroy.write({});
        break;
      case XrState::Unavailable:
      case XrState::Idle:
      case XrState::Running:
        break;
    }
  }
}

void exits_session_on_app_exit(engine::MessageWriter<XrRequestExitMessage> requests) {
  requests.write({});
}

}  // namespace xr_core
