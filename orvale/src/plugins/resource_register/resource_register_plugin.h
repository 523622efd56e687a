#pragma once

// Registered first in both modes: the run-time resources, the settings loaded from the storage
// folder, and the engine's six message queues, so every later plugin and system finds them.

#include "engine/app.h"

namespace orvale::plugins::resource_register {

struct ResourceRegisterPlugin {
  void build(engine::App& app) const;
};

}  // namespace orvale::plugins::resource_register
