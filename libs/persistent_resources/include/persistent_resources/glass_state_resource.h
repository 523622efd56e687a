#pragma once

// The head-tracking state of a pair of glasses: one file per glasses name in the storage folder.

#include <filesystem>
#include <string>

#include "common_kvo/glass_state.h"
#include "persistent_resources/persistent.h"

namespace persistent_resources {

// The connected glasses' state; it exists only while glasses are connected.
using GlassState = Persistent<common_kvo::GlassStatePersistent>;

// Loads (or creates with the default state carrying the name) "glasses_state_<key>.json", the
// key being the sanitised name (file_key.h). A stored state without a name gets this one, saved
// at once. Stops the program when the file can be neither loaded nor reset.
GlassState load_glass_state(std::string glasses_name, const std::filesystem::path& storage_dir);

}  // namespace persistent_resources
