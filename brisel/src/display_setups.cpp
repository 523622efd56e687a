/*
 * Keeps the saved display set-ups of one JSON file and serves them by name. load builds a manager
 * around the file, and its methods then work on the held value under one mutex. Listing reloads
 * the file first, while rendering_windows answers from what is already held.
 */
#include "brisel/display_setups.h"

#include <algorithm>

#include <spdlog/logger.h>

#include "brisel/runtime.h"
#include "engine_forms/conversions.h"
#include "persistent_resources/engine_settings.h"
#include "platform/folders.h"

namespace brisel {

Outcome<Ref<OrvaleDisplaySetupManager>> OrvaleDisplaySetupManager::load(
    const std::filesystem::path& storage_folder) {
  const std::string name(persistent_resources::kDisplaySetupsName);
  auto setups = persistent_resources::Persistent<common_kvo::OrvaleDisplaySetup>::builder()
                    .name(name)
                    .format(persistent_resources::StorageFormat::JsonPretty)
                    .path(storage_folder / (name + ".json"))
                    .default_value(common_kvo::OrvaleDisplaySetup{})
                    .build_persistent();
  // An error here means no manager at all; the UI gets the text as the call's error.
  if (!setups) return std::unexpected("cannot load the saved set-ups: " + setups.error().text());
  return Ref<OrvaleDisplaySetupManager>::adopt(new OrvaleDisplaySetupManager(std::move(*setups)));
}

Outcome<Ref<OrvaleDisplaySetupManager>> OrvaleDisplaySetupManager::load() {
  auto folder = platform::find_storage_directory();
  if (!folder) return std::unexpected("there is no storage folder: " + folder.error());
  return load(*folder);
}

OrvaleDisplaySetupManager::Setups OrvaleDisplaySetupManager::all_setups() {
  std::lock_guard lock(mutex_);
  // A failed reload is only logged, and the listing goes on with the value held before.
  if (auto reloaded = setups_.reload(); !reloaded) {
    log().warn("saved set-ups kept as they were: {}", reloaded.error().text());
  }
  Setups setups;
  for (const auto& [name, states] : setups_.get().setups) {
    std::vector<Ref<ArDisplaySetupState>> panels;
    // Each listing makes new panel objects, so handles from an earlier listing are separate from
    // these.
    for (const auto& state : states)
      panels.push_back(Ref<ArDisplaySetupState>::make(state));
    setups.emplace_back(name, std::move(panels));
  }
  // The file keeps no order; names give one.
  std::ranges::sort(setups, {}, [](const auto& setup) { return setup.first; });
  return setups;
}

// An unknown name gives an empty list, not an error.
std::vector<tarn::native::RenderingWindow> OrvaleDisplaySetupManager::rendering_windows(
    const std::string& name) {
  std::lock_guard lock(mutex_);
  std::vector<tarn::native::RenderingWindow> windows;
  const auto& setups = setups_.get().setups;
  if (const auto found = setups.find(name); found != setups.end()) {
    for (const auto& state : found->second) {
      windows.push_back(
          engine_forms::convert<tarn::native::RenderingWindow>(state.rendering_window));
    }
  }
  return windows;
}

Outcome<void> OrvaleDisplaySetupManager::remove_setup(const std::string& name) {
  std::lock_guard lock(mutex_);
  // Erasing a name that is not there changes nothing and is no error; only a failed save is.
  auto saved =
      setups_.update([&](common_kvo::OrvaleDisplaySetup& value) { value.setups.erase(name); });
  if (!saved) return std::unexpected("cannot save the set-ups: " + saved.error().text());
  return {};
}

}  // namespace brisel
