#pragma once

// The application: the main world, its plugins and sub-apps, one frame at a time.
//
//   struct PopupPlugin {
//     void build(App& app) const {
//       app.init_resource<PopupQueue>()
//           .add_observer(fn<observe_show_popup_trigger>)
//           .add_systems(Update, chain(fn<popup_timer_system>, fn<show_next_popup_system>));
//     }
//   };
//   App app;
//   app.add_plugins(PopupPlugin{});
//   return app.run();   // until an AppExit message
//
// One frame (`update`): the start-up schedules the first time (PreStartup, Startup,
// PostStartup), then the clocks advance, message queues update, and the stages of `FrameOrder`
// run: First, PreUpdate, the fixed schedules (once per fixed step due), Update, PostUpdate and
// Last, unless a plugin changed the order; then each sub-app.

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/log.h"
#include "engine/sub_app.h"

namespace engine {

// Asks the runner to end after the current frame.
struct AppExit {
  int code = 0;

  static AppExit success() { return AppExit{0}; }
  // A failure always carries a non-zero code.
  static AppExit error(int code = 1) { return AppExit{code == 0 ? 1 : code}; }
  bool is_success() const { return code == 0; }
  friend bool operator==(const AppExit&, const AppExit&) = default;
};

// Where the fixed schedules run in the frame order.
inline constexpr ScheduleLabel RunFixedMainLoop{"RunFixedMainLoop"};

// The stages of a frame, in order (a resource of the main world); a plugin may put its own
// schedule anywhere, before First included.
struct FrameOrder {
  std::vector<ScheduleLabel> labels{First, PreUpdate, RunFixedMainLoop, Update, PostUpdate, Last};

  // End the program when `anchor` is not in the order.
  void insert_before(const ScheduleLabel& anchor, ScheduleLabel label);
  void insert_after(const ScheduleLabel& anchor, ScheduleLabel label);
};

class App;
using Runner = std::move_only_function<AppExit(App&)>;

// A plugin is any value with `build(App&) const`; it is built once, when added. One that also
// has `finish(App&) const` is finished once every plugin is built: at the start of the first
// frame, before the start-up schedules, in the order the plugins were added.
template <class P>
concept Plugin = requires(const P& plugin, App& app) {
  plugin.build(app);
};
template <class P>
concept FinishingPlugin = Plugin<P> && requires(const P& plugin, App& app) {
  plugin.finish(app);
};

// Holds an asked-for exit back while one of its functions answers true: frames go on, and the
// exit is reported once none does (for work that must end first, such as an XR session). A
// resource of the main world.
struct ExitHolds {
  std::vector<std::function<bool(World&)>> holds;
};

class App : public WorldBuilder<App> {
 public:
  // The main world with Time, FixedTime, TimeUpdate and the AppExit queue; the headless runner.
  App();
  App(App&&) noexcept;
  App& operator=(App&&) noexcept;
  ~App();

  World& world() { return *world_; }

  // Builds each plugin now, in order. A plugin added before is refused with the error
  // "Error adding plugin <name>: : plugin was already added in application".
  template <Plugin... P>
  App& add_plugins(P... plugins) {
    (add_plugin(plugins), ...);
    return *this;
  }
  template <Plugin P>
  bool is_plugin_added() const {
    return has_plugin(type_name<P>());
  }

  App& insert_sub_app(SubAppLabel label, SubApp sub_app);
  // Ends the program with "No sub-app with label '<label>' exists" when there is none.
  SubApp& sub_app(SubAppLabel label);
  SubApp* get_sub_app(SubAppLabel label);

  // Runs one frame.
  void update();
  // Runs the finish steps of the plugins added since the last call; `update` calls it.
  void finish_plugins();
  // The exit asked for since the last call: an error exit wins over success.
  std::optional<AppExit> should_exit();
  // When the next fixed step falls due by the steady clock: the last frame's clock reading plus
  // the part of a step not yet accumulated. Empty before the first frame and under a manual
  // clock, whose steps do not follow the steady clock.
  std::optional<std::chrono::steady_clock::time_point> next_fixed_step_due() const;

  App& set_runner(Runner runner);
  // Hands the app to its runner and returns how it ended.
  AppExit run();

 private:
  template <class P>
  void add_plugin(const P& plugin) {
    const std::string_view name = type_name<P>();
    if (has_plugin(name)) {
      engine_log().error("Error adding plugin {}: : plugin was already added in application", name);
      return;
    }
    plugins_.emplace_back(name);
    plugin.build(*this);
    if constexpr (FinishingPlugin<P>) {
      finishers_.emplace_back([plugin](App& app) { plugin.finish(app); });
    }
  }
  bool has_plugin(std::string_view name) const;
  void advance_clocks();
  void run_fixed_steps();

  std::unique_ptr<World> world_;
  std::vector<std::string> plugins_;
  std::vector<std::function<void(App&)>> finishers_;
  std::vector<std::pair<SubAppLabel, std::unique_ptr<SubApp>>> sub_apps_;
  std::unique_ptr<Runner> runner_;  // held by pointer: App is incomplete here
  std::uint64_t exit_cursor_ = 0;
  std::optional<AppExit> held_exit_;
  bool started_ = false;
  std::optional<std::chrono::steady_clock::time_point> last_frame_;
};

}  // namespace engine
