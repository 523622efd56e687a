#pragma once

// The Mutter of the headless GNOME session a test runs in, for tests that end it.

#include <sys/types.h>

namespace desktop_wayland::testing {

// The process that owns Mutter's screen-cast name on the session bus. Throws std::runtime_error
// when there is none or it is not Mutter.
pid_t mutter_process();

}  // namespace desktop_wayland::testing
