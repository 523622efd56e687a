#pragma once

// The engine's settings resources: one pretty JSON file each in the storage folder, created at
// start-up in a fixed order by the load-or-reset rule.

#include <string_view>

#include "common_kvo/orvale_display_setup.h"
#include "persistent_resources/app_settings.h"
#include "persistent_resources/global_hotkeys.h"
#include "persistent_resources/hand_tracking_settings.h"
#include "persistent_resources/immersive_scene.h"
#include "persistent_resources/input_controller.h"
#include "persistent_resources/persistent.h"

namespace persistent_resources {

inline constexpr std::string_view kImmersiveSceneName = "immersive_scene";
inline constexpr std::string_view kKeyBindingsName = "orvale_keybindings";
inline constexpr std::string_view kGlobalHotKeysName = "global_keybindings";
inline constexpr std::string_view kAppSettingsName = "app_settings";
inline constexpr std::string_view kHandTrackingSettingsName = "hand_tracking_settings";
inline constexpr std::string_view kDisplaySetupsName = "orvale_display_setups";

// In the order of creation.
struct EngineSettings {
  Persistent<ImmersiveScenePersistent> immersive_scene;
  Persistent<InputController> key_bindings;
  Persistent<GlobalHotKeys> global_hotkeys;
  Persistent<AppSettings> app_settings;
  Persistent<HandTrackingSettings> hand_tracking;
  Persistent<common_kvo::OrvaleDisplaySetup> display_setups;
};

// Creates the six resources one after the other in the storage folder, completing the key
// bindings right after they are loaded. Stops the program when one can be neither loaded nor
// reset.
EngineSettings load_engine_settings();

// "orvale_display_setups", with no layouts by default.
Persistent<common_kvo::OrvaleDisplaySetup> init_orvale_display_setup_resource();

}  // namespace persistent_resources
