#pragma once

// What tests ask of this process's threads.

#include <string_view>

namespace platform::testing {

// Whether one of this process's threads, other than one already on its way out, has this name.
bool a_thread_is_named(std::string_view name);

}  // namespace platform::testing
