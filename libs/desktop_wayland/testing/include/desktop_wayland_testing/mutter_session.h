#pragma once

// Test support inside a headless GNOME session: what Mutter itself says, asked through gdbus
// (a peer apart from our own sd-bus code), and its process.

#include <sys/types.h>

#include <string>
#include <vector>

namespace desktop_wayland::testing {

// The connectors of the physical monitors of DisplayConfig.GetCurrentState, in its order.
// Throws std::runtime_error when Mutter does not answer.
std::vector<std::string> listed_connectors();

// The process of this session's Mutter. Throws std::runtime_error when there is none.
pid_t mutter_process();

}  // namespace desktop_wayland::testing
