#pragma once

// The life of an XR session as the engine sees it, whatever the runtime: the state a runtime
// binding keeps in `XrState` and announces with `XrStateChanged`, the requests the engine makes
// of the binding, the conditions that gate systems on the state, and the systems that turn
// state changes into requests and an application exit into a request to end the session.

#include <cstdint>
#include <optional>

#include "engine/condition.h"
#include "engine/messages.h"
#include "engine/resource.h"
#include "engine/system_param.h"

namespace xr_core {

// Inserted and kept by the runtime binding; absent until it has started.
struct XrState {
  enum Tag : std::uint8_t { Unavailable, Available, Idle, Ready, Running, Stopping, Exiting };
  Tag state = Unavailable;
  bool should_restart = false;  // for Exiting: a new session may follow this one

  static XrState exiting(bool restart) { return {Exiting, restart}; }
  // The restart flag counts only for Exiting.
  friend bool operator==(const XrState& a, const XrState& b) {
    return a.state == b.state && (a.state != Exiting || a.should_restart == b.should_restart);
  }
};

struct XrStateChanged {
  XrState state;
};

// Requests of the engine to the runtime binding, and the binding's confirmations.
struct XrCreateSessionMessage {};
struct XrBeginSessionMessage {};
struct XrEndSessionMessage {};
struct XrDestroySessionMessage {};
struct XrRequestExitMessage {};
struct XrSessionCreatedMessage {};
struct XrSessionDestroyedMessage {};

// Run conditions; all false while XrState is absent.
bool session_available(std::optional<engine::Res<XrState>> state);
bool session_created(std::optional<engine::Res<XrState>> state);
bool session_running(std::optional<engine::Res<XrState>> state);
engine::Condition state_equals(XrState state);

// Create on Available (unless an Exiting without restart came before), begin on Ready, end on
// Stopping, destroy on Exiting: for every announced state, oldest first.
void auto_handle_session(engine::MessageReader<XrStateChanged> changes,
                         engine::MessageWriter<XrCreateSessionMessage> create,
                         engine::MessageWriter<XrBeginSessionMessage> begin,
                         engine::MessageWriter<XrEndSessionMessage> end,
                         engine::MessageWriter<XrDestroySessionMessage> destroy,
                         engine::Local<bool> refuses_restart);

// One request to end the session each run; its conditions decide when it runs.
void exits_session_on_app_exit(engine::MessageWriter<XrRequestExitMessage> requests);

}  // namespace xr_core
