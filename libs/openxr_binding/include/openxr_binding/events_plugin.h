#pragma once

// The one drain of the runtime's event queue in the engine: `poll_events` hands every recognised
// event to each registered handler (a one-shot system taking `OxrEventIn`), in registration
// order, once per frame while an instance exists. `handle_events` turns session-state events
// into `XrState` and `XrStateChanged`.

#include <optional>
#include <vector>

#include "engine/app.h"
#include "engine/one_shot.h"
#include "openxr_binding/events.h"
#include "openxr_binding/session_systems.h"
#include "xr_core/session.h"

namespace openxr_binding {

// The event a handler runs for; valid while the handler runs.
struct OxrEventIn {
  OxrEvent event;
};

using OxrEventHandlerId = engine::SystemId<OxrEventIn, void>;

struct OxrEventHandlers {
  std::vector<OxrEventHandlerId> handlers;
};

// XrState present and not Unavailable, and OxrInstance present.
bool openxr_session_available(std::optional<engine::Res<xr_core::XrState>> state,
                              std::optional<engine::Res<OxrInstance>> instance);

void poll_events(engine::World& world);

template <class S>
void register_event_handler(engine::App& app, S handler) {
  app.init_resource<OxrEventHandlers>();
  const OxrEventHandlerId id = engine::register_system(app.world(), std::move(handler));
  app.world().resource_mut<OxrEventHandlers>().handlers.push_back(id);
}

// The state the runtime's session state stands for; none for UNKNOWN and later values.
std::optional<xr_core::XrState> xr_state_of(XrSessionState state);

// An instance loss ends the session and, after its teardown, the engine.
void handle_events(engine::In<OxrEventIn> event, engine::ResMut<xr_core::XrState> state,
                   engine::MessageWriter<xr_core::XrStateChanged> changes,
                   std::optional<engine::ResMut<OxrSessionEnd>> end,
                   engine::MessageWriter<xr_core::XrRequestExitMessage> exit_requests,
                   engine::MessageWriter<engine::AppExit> exits);

struct OxrEventsPlugin {
  void build(engine::App& app) const;
};

}  // namespace openxr_binding
