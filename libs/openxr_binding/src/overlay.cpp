/*
 * Lets the session run as an overlay over another application's. Before a session is created, the
 * settings are written into the create info chain; afterwards the runtime's visibility events are
 * passed on as messages.
 */
#include "openxr_binding/overlay.h"

#include "engine/sub_app.h"

namespace openxr_binding {

void add_overlay_info_to_chain(engine::MainThreadResMut<OxrSessionCreateNextChain> chain,
                               engine::Res<OxrEnabledExtensions> extensions,
                               engine::Res<OxrOverlaySettings> settings) {
  // Without the extension the chain is left alone, since a runtime need not accept a struct from
  // an extension that is not enabled.
  if (!extensions->extensions.enabled("XR_EXTX_overlay")) return;
  // Reuses an entry already in the chain, so repeated runs update one struct instead of appending
  // a new one each time.
  auto* info =
      chain->find<XrSessionCreateInfoOverlayEXTX>(XR_TYPE_SESSION_CREATE_INFO_OVERLAY_EXTX);
  if (info == nullptr) {
    chain->append(XrSessionCreateInfoOverlayEXTX{XR_TYPE_SESSION_CREATE_INFO_OVERLAY_EXTX});
    // Looked up again so that the writes below reach the chain's own copy, not the temporary
    // passed to append.
    info = chain->find<XrSessionCreateInfoOverlayEXTX>(XR_TYPE_SESSION_CREATE_INFO_OVERLAY_EXTX);
  }
  info->createFlags = settings->flags;
  info->sessionLayersPlacement = settings->session_layers_placement;
}

void handle_overlay_event(engine::In<OxrEventIn> event,
                          engine::MessageWriter<OxrOverlaySessionMessage> messages) {
  // The type must be checked before the cast below, because handlers see events of other kinds
  // too.
  if (event->event.type != XR_TYPE_EVENT_DATA_MAIN_SESSION_VISIBILITY_CHANGED_EXTX) return;
  const auto& changed = event->event.as<XrEventDataMainSessionVisibilityChangedEXTX>();
  messages.write({changed.visible != XR_FALSE, changed.flags});
}

void OxrOverlayPlugin::build(engine::App& app) const {
  app.add_message<OxrOverlaySessionMessage>();
  app.init_resource<OxrOverlaySettings>();
  app.add_systems(engine::First, engine::fn<add_overlay_info_to_chain>.run_if(
                                     engine::fn<openxr_session_available>));
  register_event_handler(app, engine::fn<handle_overlay_event>);
}

}  // namespace openxr_binding
