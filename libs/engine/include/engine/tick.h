#pragma once

#include <cstdint>

namespace engine {

// Change ticks come from one process-wide counter and only grow, so ticks of different worlds
// compare (the render world tests main-world resources for changes).
using Tick = std::uint64_t;
Tick next_change_tick();

}  // namespace engine
