#pragma once

// The user's saved display layouts, read from and written to the engine's own settings file
// "orvale_display_setups.json" in the storage folder, with the engine's atomic save.

#include <filesystem>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "brisel/object.h"
#include "brisel/outcome.h"
#include "common_kvo/orvale_display_setup.h"
#include "native_wire/functions.h"
#include "native_wire/rendering_window.h"
#include "persistent_resources/persistent.h"

namespace brisel {

// One panel of a saved layout; the UI only holds it.
class ArDisplaySetupState final : public Object {
 public:
  explicit ArDisplaySetupState(common_kvo::ArDisplaySetupState state)
      : Object(tarn::native::opaque::ArDisplaySetupState::name), state_(std::move(state)) {}
  const common_kvo::ArDisplaySetupState& state() const { return state_; }

 private:
  common_kvo::ArDisplaySetupState state_;
};

class OrvaleDisplaySetupManager final : public Object {
 public:
  using Setups = std::vector<std::pair<std::string, std::vector<Ref<ArDisplaySetupState>>>>;

  // The file in `storage_folder`; a missing file is created empty. Fails with the file's error
  // (a file the engine cannot read either is left as it is).
  static Outcome<Ref<OrvaleDisplaySetupManager>> load(const std::filesystem::path& storage_folder);
  // In the storage folder of the engine.
  static Outcome<Ref<OrvaleDisplaySetupManager>> load();

  // Every layout by name, read afresh from the file (the engine may have saved one since).
  Setups all_setups();
  // The layout's windows in their panels' order; none for an unknown name.
  std::vector<tarn::native::RenderingWindow> rendering_windows(const std::string& name);
  // Removes the layout and saves the file.
  Outcome<void> remove_setup(const std::string& name);

 private:
  explicit OrvaleDisplaySetupManager(
      persistent_resources::Persistent<common_kvo::OrvaleDisplaySetup> setups)
      : Object(tarn::native::opaque::OrvaleDisplaySetupManager::name), setups_(std::move(setups)) {}

  std::mutex mutex_;
  persistent_resources::Persistent<common_kvo::OrvaleDisplaySetup> setups_;
};

template <>
struct ObjectFor<tarn::native::opaque::OrvaleDisplaySetupManager> {
  using type = OrvaleDisplaySetupManager;
};
template <>
struct ObjectFor<tarn::native::opaque::ArDisplaySetupState> {
  using type = ArDisplaySetupState;
};

}  // namespace brisel
