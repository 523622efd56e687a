#pragma once

// An application's plugins as an ordered list of steps, so that the order is stated in one
// place and can be read back.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/app.h"

namespace orvale {

struct PluginStep {
  std::string name;
  std::move_only_function<void(engine::App&)> add;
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

std::vector<std::string> step_names(const std::vector<PluginStep>& steps);

// Adds the plugins in order.
void add_plugin_steps(engine::App& app, std::vector<PluginStep> steps);

}  // namespace orvale
