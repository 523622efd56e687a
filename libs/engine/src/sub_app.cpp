/*
 * A sub-app has a World of its own and runs its startup schedules once, on the first update; each
 * update then calls update_messages, runs ExtractSchedule and after it the update schedules in the
 * order given.
 */
#include "engine/sub_app.h"

#include <fmt/format.h>

namespace engine {

SubApp::SubApp(std::vector<ScheduleLabel> startup, std::vector<ScheduleLabel> update)
    : world_(std::make_unique<World>()), startup_(std::move(startup)), update_(std::move(update)) {}

SubApp SubApp::render_world() {
  SubApp render({RenderStartup}, {Render});
  render.configure_sets(Render, chain(PrepareAssets, PreRender, Draw, PostRender, Present));
  return render;
}

void SubApp::update() {
  if (!started_) {
    // These run ahead of the first extraction, so startup systems cannot count on extracted data.
    for (const ScheduleLabel& label : startup_)
      world_->run_schedule(label);
    started_ = true;
  }
  world_->update_messages();
  world_->run_schedule(ExtractSchedule);
  for (const ScheduleLabel& label : update_)
    world_->run_schedule(label);
}

namespace detail {
Error no_main_world(std::string_view parameter) {
  return parameter_error(parameter, "the main world is reached only from a sub-app");
}
}  // namespace detail

}  // namespace engine
