/*
 * Loads the state stored for one pair of glasses, from a file named after the key of their name.
 */
#include "persistent_resources/glass_state_resource.h"

#include "persistent_resources/file_key.h"
#include "persistent_resources/load_or_reset.h"

namespace persistent_resources {

GlassState load_glass_state(std::string glasses_name, const std::filesystem::path& storage_dir) {
  auto state = load_persistent_or_reset(storage_dir, glasses_state_resource_name(glasses_name),
                                        common_kvo::GlassStatePersistent{.name = glasses_name});
  // A stored state can load with an empty name; the caller's name is then filled in.
  if (state.get().name.empty() && !glasses_name.empty()) {
    (void)state.update(
        [&](common_kvo::GlassStatePersistent& s) { s.name = std::move(glasses_name); });
  }
  return state;
}

}  // namespace persistent_resources
