#pragma once

// An application's plugins as an ordered list of steps, so that the order is stated in one
// place and can be read back. A step is a plugin of this build, or the name of one that is not
// built yet: it is logged when the application is assembled and skipped.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/app.h"

namespace orvale {

struct PluginStep {
  std::string name;
  std::move_only_function<void(engine::App&)> add;  // empty while not built yet
};

// The type's name without its namespaces.
template <class P>
std::string plugin_name() {
  const std::string_view full = engine::type_name<P>();
  const std::size_t separator = full.rfind("::");
  return std::string(separator == std::string_view::npos ? full : full.substr(separator + 2));
}

template <engine::Plugin P>
PluginStep plugin_step(P plugin) {
  return {plugin_name<P>(),
          [plugin = std::move(plugin)](engine::App& app) { app.add_plugins(plugin); }};
}

PluginStep not_built_yet(std::string name);

std::vector<std::string> step_names(const std::vector<PluginStep>& steps);

// Adds the plugins in order; a step not built yet logs a warning naming it.
void add_plugin_steps(engine::App& app, std::vector<PluginStep> steps);

}  // namespace orvale
