#pragma once

// Counts the application-exit messages an app writes, as a system of its Last schedule.

#include "engine/engine.h"

namespace orvale::testing {

struct ExitCount {
  int seen = 0;
};

inline void count_exits(engine::MessageReader<engine::AppExit> exits,
                        engine::ResMut<ExitCount> count) {
  count->seen += static_cast<int>(exits.read().size());
}

// Adds the count and its system.
inline void count_exits_of(engine::App& app) {
  app.init_resource<ExitCount>().add_systems(engine::Last, engine::fn<count_exits>);
}

inline int exits_seen(engine::App& app) {
  return app.world().resource<ExitCount>().seen;
}

}  // namespace orvale::testing
