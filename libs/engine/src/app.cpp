/*
 * Runs one frame at a time: pending plugin finish steps, the startup schedules once, the clocks,
 * message aging, the stages of FrameOrder, then the sub-apps in insertion order. The clock advance
 * also credits the frame's delta to FixedTime, which the fixed loop spends in whole steps when its
 * stage comes up. Exit requests are gathered separately and kept between calls while a hold
 * objects.
 */
#include "engine/app.h"

#include <algorithm>

#include <fmt/format.h>

#include "engine/runner.h"
#include "engine/time.h"

namespace engine {

App::App()
    : world_(std::make_unique<World>()), runner_(std::make_unique<Runner>(HeadlessRunner{})) {
  world_->init_resource<Time>();
  world_->init_resource<FixedTime>();
  world_->init_resource<TimeUpdate>();
  world_->add_message<AppExit>();
  world_->init_resource<FrameOrder>();
}

namespace {
std::vector<ScheduleLabel>::iterator find_stage(std::vector<ScheduleLabel>& labels,
                                                const ScheduleLabel& anchor) {
  auto at = std::ranges::find(labels, anchor);
  if (at == labels.end()) fatal(fmt::format("Schedule {} is not in the frame order", anchor.name));
  return at;
}
}  // namespace

void FrameOrder::insert_before(const ScheduleLabel& anchor, ScheduleLabel label) {
  labels.insert(find_stage(labels, anchor), label);
}

// Repeated inserts after one anchor end up reversed: B then C after A gives A, C, B.
void FrameOrder::insert_after(const ScheduleLabel& anchor, ScheduleLabel label) {
  labels.insert(find_stage(labels, anchor) + 1, label);
}

App::App(App&&) noexcept = default;
App& App::operator=(App&&) noexcept = default;
App::~App() = default;

bool App::has_plugin(std::string_view name) const {
  return std::ranges::find(plugins_, name) != plugins_.end();
}

App& App::insert_sub_app(SubAppLabel label, SubApp sub_app) {
  sub_app.attach(*world_);
  // Heap ownership keeps pointers from `get_sub_app` valid when the vector grows; reusing a label
  // destroys the old sub-app but keeps its place in the update order.
  auto owned = std::make_unique<SubApp>(std::move(sub_app));
  for (auto& [existing, slot] : sub_apps_) {
    if (existing == label) {
      slot = std::move(owned);
      return *this;
    }
  }
  sub_apps_.emplace_back(label, std::move(owned));
  return *this;
}

SubApp* App::get_sub_app(SubAppLabel label) {
  for (auto& [existing, sub_app] : sub_apps_) {
    if (existing == label) return sub_app.get();
  }
  return nullptr;
}

SubApp& App::sub_app(SubAppLabel label) {
  SubApp* found = get_sub_app(label);
  if (!found) fatal(fmt::format("No sub-app with label '{}' exists", label.name));
  return *found;
}

void App::finish_plugins() {
  // A finish step may add plugins: theirs run after it.
  while (!finishers_.empty()) {
    // Taken out of the list before the call, because the step may append to `finishers_` and move
    // its elements.
    auto finish = std::move(finishers_.front());
    finishers_.erase(finishers_.begin());
    finish(*this);
  }
}

void App::update() {
  World& world = *world_;
  finish_plugins();
  if (!started_) {
    for (const ScheduleLabel& label : {PreStartup, Startup, PostStartup})
      world.run_schedule(label);
    started_ = true;
  }
  advance_clocks();
  world.update_messages();
  // Looked up for each stage: a stage may change the order.
  for (std::size_t stage = 0;; ++stage) {
    const FrameOrder* order = world.get_resource<FrameOrder>();
    if (!order || stage >= order->labels.size()) break;
    // A copy, since the running stage may change `labels` and invalidate a reference into it.
    const ScheduleLabel label = order->labels[stage];
    if (label == RunFixedMainLoop) {
      run_fixed_steps();
    } else {
      world.run_schedule(label);
    }
  }
  for (auto& [label, sub_app] : sub_apps_)
    sub_app->update();
}

void App::advance_clocks() {
  using std::chrono::nanoseconds;
  const auto now = std::chrono::steady_clock::now();
  const TimeUpdate* update = world_->get_resource<TimeUpdate>();
  nanoseconds delta{0};
  if (update && update->manual_step) {
    delta = std::max(*update->manual_step, nanoseconds{0});
  } else if (last_frame_) {
    // The first frame has no predecessor, so its delta stays zero.
    delta = now - *last_frame_;
  }
  last_frame_ = now;
  // Caps manual steps too. With the defaults, a 2 s stall counts as 250 ms, which is 16 fixed
  // steps of 15.625 ms.
  if (update) delta = std::min(delta, update->max_delta);
  if (Time* time = world_->get_resource_mut<Time>()) time->advance_by(delta);
  if (FixedTime* fixed = world_->get_resource_mut<FixedTime>()) fixed->accumulate(delta);
}

// While they run, Time holds the fixed clock.
void App::run_fixed_steps() {
  for (;;) {
    // Fetched again for each step, because the schedules may remove or replace the resource.
    FixedTime* fixed = world_->get_resource_mut<FixedTime>();
    if (!fixed || !fixed->expend()) return;
    const Time fixed_clock = fixed->clock();
    std::optional<Time> frame_clock;
    if (Time* time = world_->get_resource_mut<Time>()) {
      frame_clock = *time;
      *time = fixed_clock;
    }
    for (const ScheduleLabel& label :
         {FixedFirst, FixedPreUpdate, FixedUpdate, FixedPostUpdate, FixedLast}) {
      world_->run_schedule(label);
    }
    // Restored after every step, so changes a fixed schedule makes to Time are discarded.
    if (Time* time = world_->get_resource_mut<Time>(); time && frame_clock) *time = *frame_clock;
  }
}

std::optional<AppExit> App::should_exit() {
  std::optional<AppExit> exit = held_exit_;
  if (const auto* queue = world_->get_resource<Messages<AppExit>>()) {
    for (const AppExit& requested : queue->read(exit_cursor_)) {
      // The first failure wins over any success: success, error 1, error 2 yields error 1.
      if (!exit || (exit->is_success() && !requested.is_success())) exit = requested;
    }
  }
  held_exit_.reset();
  if (!exit) return std::nullopt;
  if (const ExitHolds* holds = world_->get_resource<ExitHolds>()) {
    const bool held =
        std::ranges::any_of(holds->holds, [&](const auto& hold) { return hold(*world_); });
    if (held) {
      // The cursor has already passed these messages, so the request must be stored to be
      // reconsidered on the next call.
      held_exit_ = exit;
      return std::nullopt;
    }
  }
  return exit;
}

std::optional<std::chrono::steady_clock::time_point> App::next_fixed_step_due() const {
  const TimeUpdate* update = world_->get_resource<TimeUpdate>();
  const FixedTime* fixed = world_->get_resource<FixedTime>();
  if (!last_frame_ || !fixed || (update && update->manual_step)) return std::nullopt;
  // With a 15.625 ms step and 5 ms of overstep, the next step is due 10.625 ms after the last
  // frame.
  return *last_frame_ + (fixed->timestep() - fixed->overstep());
}

App& App::set_runner(Runner runner) {
  *runner_ = std::move(runner);
  return *this;
}

AppExit App::run() {
  // Moved to a local so the callable outlives a `set_runner` call made while it runs; a later
  // `run` gets the headless runner unless another is set.
  Runner runner = std::exchange(*runner_, HeadlessRunner{});
  return runner(*this);
}

}  // namespace engine
