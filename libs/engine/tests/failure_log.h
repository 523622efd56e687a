#pragma once

// Collects what the world's error handler receives, as "<kind> `<name>`: <message>".

#include <string>
#include <vector>

#include <fmt/format.h>

#include "engine/world.h"

namespace engine::test_support {

struct FailureLog {
  explicit FailureLog(World& world) {
    world.set_error_handler([this](const Failure& failure) {
      entries.push_back(
          fmt::format("{} `{}`: {}", to_string(failure.kind), failure.name, failure.error.message));
    });
  }
  std::vector<std::string> entries;
};

// Steps recorded by test systems, in the order they ran.
struct Trace {
  std::vector<std::string> steps;
};

}  // namespace engine::test_support
