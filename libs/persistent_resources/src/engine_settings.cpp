/*
 * Loads the settings documents from the storage directory into one EngineSettings. Each goes
 * through load_persistent_or_reset with its own name and default value, so a file that is not
 * there yet or cannot be parsed ends up holding that default. Key bindings take one more step,
 * because a stored map may lack some actions.
 */
#include "persistent_resources/engine_settings.h"

#include "persistent_resources/load_or_reset.h"
#include "platform/folders.h"

namespace persistent_resources {
namespace {

Persistent<InputController> load_key_bindings() {
  auto controller = load_persistent_or_reset(platform::base_storage_directory(), kKeyBindingsName,
                                             InputController{});
  // Must run before the controller is handed out, so that callers find a binding for each action
  // even when the file was written with fewer of them.
  complete_key_bindings(controller);
  return controller;
}

}  // namespace

EngineSettings load_engine_settings() {
  // Braced initialisation runs in order, so the files are created in the order of the members.
  return EngineSettings{
      .immersive_scene = load_persistent_or_reset(platform::base_storage_directory(),
                                                  kImmersiveSceneName, ImmersiveScenePersistent{}),
      .key_bindings = load_key_bindings(),
      .global_hotkeys = load_persistent_or_reset(platform::base_storage_directory(),
                                                 kGlobalHotKeysName, default_global_hotkeys()),
      .app_settings = load_persistent_or_reset(platform::base_storage_directory(), kAppSettingsName,
                                               AppSettings{}),
      .hand_tracking = load_persistent_or_reset(platform::base_storage_directory(),
                                                kHandTrackingSettingsName, HandTrackingSettings{}),
      .display_setups = init_orvale_display_setup_resource(),
  };
}

Persistent<common_kvo::OrvaleDisplaySetup> init_orvale_display_setup_resource() {
  return load_persistent_or_reset(platform::base_storage_directory(), kDisplaySetupsName,
                                  common_kvo::OrvaleDisplaySetup{});
}

}  // namespace persistent_resources
