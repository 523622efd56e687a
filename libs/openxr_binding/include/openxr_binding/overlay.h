#pragma once

// XR_EXTX_overlay, when it is enabled on the instance: the session is created as an overlay
// (one creation structure in the chain, kept at the settings' values) and the main session's
// visibility changes arrive as `OxrOverlaySessionMessage`.

#include <cstdint>

#include "engine/app.h"
#include "openxr_binding/events_plugin.h"
#include "openxr_binding/extensions.h"
#include "openxr_binding/session.h"

namespace openxr_binding {

struct OxrOverlaySettings {
  std::uint32_t session_layers_placement = 0;
  XrOverlaySessionCreateFlagsEXTX flags = 0;
};

struct OxrOverlaySessionMessage {
  bool visible = false;
  XrOverlayMainSessionFlagsEXTX flags = 0;
};

void add_overlay_info_to_chain(engine::MainThreadResMut<OxrSessionCreateNextChain> chain,
                               engine::Res<OxrEnabledExtensions> extensions,
                               engine::Res<OxrOverlaySettings> settings);
void handle_overlay_event(engine::In<OxrEventIn> event,
                          engine::MessageWriter<OxrOverlaySessionMessage> messages);

struct OxrOverlayPlugin {
  void build(engine::App& app) const;
};

}  // namespace openxr_binding
