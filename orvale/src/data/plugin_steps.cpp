#include "data/plugin_steps.h"

namespace orvale {

std::vector<std::string> step_names(const std::vector<PluginStep>& steps) {
  std::vector<std::string> names;
  names.reserve(steps.size());
  for (const PluginStep& step : steps)
    names.push_back(step.name);
  return names;
}

void add_plugin_steps(engine::App& app, std::vector<PluginStep> steps) {
  for (PluginStep& step : steps)
    step.add(app);
}

}  // namespace orvale
