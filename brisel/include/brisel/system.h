#pragma once

// What the UI asks of the system: the engine's storage folder, the UI's log folder, and the
// Windows facilities Linux has no counterpart of (driver files, elevated runs).

#include <optional>
#include <string>

#include "brisel/outcome.h"

namespace brisel {

Outcome<std::string> storage_directory();

// ${XDG_STATE_HOME:-$HOME/.local/state}/tarn_xr/logs; none without an absolute home. The log
// creates it.
std::optional<std::string> log_folder();

// Linux keeps no version in a driver file. The virtual game pad's device (a path ending in
// "uinput") answers what the pad will be: "uinput, Linux <kernel release>" when it can be
// written, else "recorder (no writable <path>)"; every other path answers none.
std::optional<std::string> driver_version(const std::string& path);

// Refused: the virtual displays are RandR monitors, which need no driver installer, and nothing
// else may be run with administrator rights.
Outcome<void> run_as_admin(const std::string& file, const std::string& folder);

}  // namespace brisel
