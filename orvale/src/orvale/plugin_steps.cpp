/*
 * Makes placeholder steps, reads back a step list's names in order, and runs the list against an
 * app; a step whose callable is empty is only logged.
 */
#include "orvale/plugin_steps.h"

#include "logging/log_target.h"

namespace orvale {

PluginStep not_built_yet(std::string name) {
  return {std::move(name), {}};
}

std::vector<std::string> step_names(const std::vector<PluginStep>& steps) {
  std::vector<std::string> names;
  names.reserve(steps.size());
  for (const PluginStep& step : steps)
    names.push_back(step.name);
  return names;
}

void add_plugin_steps(engine::App& app, std::vector<PluginStep> steps) {
  static spdlog::logger& log = logging::log_target("orvale::orvale");
  for (PluginStep& step : steps) {
    if (step.add) {
      // May throw midway: the steps before it have then already been added.
      step.add(app);
    } else {
      log.warn("{} is not part of this build yet; skipped", step.name);
    }
  }
}

}  // namespace orvale
