#pragma once

// Sub-apps: worlds of their own that follow the main world each frame, such as the render
// world. Each frame a sub-app updates its message queues, runs ExtractSchedule, whose systems
// reach the main world through `Extract<P>` (P fetched from the main world) or `MainWorld` (the
// whole main world), and then its own schedules. What is copied across is the caller's to
// declare; `extract_resource<R>` copies one resource.
//
// The render world's Render schedule runs its sets in this order: PrepareAssets (GPU copies of
// the frame's assets), PreRender (work before drawing, such as an XR frame's begin and image
// acquisition), Draw (every camera into its target, the frame's one submission), PostRender
// (work after the submission, such as an XR image's release and frame end) and Present (windows
// show their images).

#include <memory>
#include <optional>
#include <vector>

#include "engine/commands.h"
#include "engine/resource.h"
#include "engine/schedule.h"

namespace engine {

struct SubAppLabel {
  std::string_view name;
  friend bool operator==(const SubAppLabel&, const SubAppLabel&) = default;
};

inline constexpr SubAppLabel RenderApp{"RenderApp"};
inline constexpr ScheduleLabel ExtractSchedule{"ExtractSchedule"};
inline constexpr ScheduleLabel RenderStartup{"RenderStartup"};
inline constexpr ScheduleLabel Render{"Render"};

inline constexpr SystemSet PrepareAssets{"PrepareAssets"};
inline constexpr SystemSet PreRender{"PreRender"};
inline constexpr SystemSet Draw{"Draw"};
inline constexpr SystemSet PostRender{"PostRender"};
inline constexpr SystemSet Present{"Present"};

// Registration shared by the app and its sub-apps; every call returns the builder.
template <class Self>
class WorldBuilder {
 public:
  template <class R>
  Self& insert_resource(R resource) {
    target().insert_resource(std::move(resource));
    return self();
  }
  template <class R>
  Self& init_resource() {
    target().template init_resource<R>();
    return self();
  }
  template <class R>
  Self& insert_main_thread_resource(R resource) {
    target().insert_main_thread_resource(std::move(resource));
    return self();
  }
  template <class M>
  Self& add_message() {
    target().template add_message<M>();
    return self();
  }
  Self& add_systems(const ScheduleLabel& label, SystemConfigs configs) {
    target().schedules().get_or_add(label).add_systems(std::move(configs));
    return self();
  }
  Self& configure_sets(const ScheduleLabel& label, SetConfigs configs) {
    target().schedules().get_or_add(label).configure_sets(std::move(configs));
    return self();
  }
  // An on-demand schedule, run with `World::run_schedule`.
  Self& add_schedule(const ScheduleLabel& label) {
    target().schedules().get_or_add(label);
    return self();
  }
  template <class Observer>
  Self& add_observer(Observer observer) {
    target().add_observer(std::move(observer));
    return self();
  }

 private:
  Self& self() { return static_cast<Self&>(*this); }
  World& target() { return self().world(); }
};

// The main world as a resource of a sub-app's world.
struct MainWorldRef {
  World* world = nullptr;
};

class SubApp : public WorldBuilder<SubApp> {
 public:
  // `startup` runs once before the first extraction, `update` after every extraction.
  SubApp(std::vector<ScheduleLabel> startup, std::vector<ScheduleLabel> update);
  // RenderStartup once, then ExtractSchedule and Render (its sets chained) every frame.
  static SubApp render_world();

  World& world() { return *world_; }
  // Called by the app when the sub-app is added.
  void attach(World& main) { world_->insert_resource(MainWorldRef{&main}); }
  // One frame.
  void update();

 private:
  std::unique_ptr<World> world_;
  std::vector<ScheduleLabel> startup_;
  std::vector<ScheduleLabel> update_;
  bool started_ = false;
};

// The whole main world, for a sub-app's system.
class MainWorld {
 public:
  explicit MainWorld(World& world) : world_(&world) {}
  World& operator*() const { return *world_; }
  World* operator->() const { return world_; }

 private:
  World* world_;
};

namespace detail {
Error no_main_world(std::string_view parameter);
}

template <>
struct Param<MainWorld> {
  using State = NoState;
  static State init(World&, SystemMeta& meta) {
    meta.access.write_resource(type_id<MainWorldRef>(), "engine::MainWorld");
    return {};
  }
  static Result<MainWorld> fetch(State&, SystemContext& context) {
    const MainWorldRef* main = context.world.get_resource<MainWorldRef>();
    if (!main || !main->world) return std::unexpected(detail::no_main_world("engine::MainWorld"));
    return MainWorld(*main->world);
  }
};

// P, fetched from the main world: `Extract<Res<Settings>>`, `Extract<Query<const Mesh&>>`.
template <class P>
class Extract : public P {
 public:
  explicit Extract(P inner) : P(std::move(inner)) {}
};

template <class P>
struct Param<Extract<P>> {
  struct State {
    World* main = nullptr;
    std::optional<typename Param<P>::State> inner;
  };
  static State init(World& world, SystemMeta& meta) {
    meta.access.read_resource(type_id<MainWorldRef>(), type_name<Extract<P>>());
    State state;
    const MainWorldRef* main = world.get_resource<MainWorldRef>();
    if (main && main->world) {
      SystemMeta main_meta{meta.system_name};
      state.main = main->world;
      state.inner.emplace(Param<P>::init(*state.main, main_meta));
    }
    return state;
  }
  static Result<Extract<P>> fetch(State& state, SystemContext& context) {
    if (!state.inner) return std::unexpected(detail::no_main_world(type_name<Extract<P>>()));
    SystemContext main_context{*state.main, context.last_run, context.this_run};
    auto inner = Param<P>::fetch(*state.inner, main_context);
    if (!inner) return std::unexpected(std::move(inner.error()));
    return Extract<P>(std::move(*inner));
  }
};

// Copies R from the main world: inserted when first seen, overwritten when the main world's R
// changed since the previous extraction, kept when the main world no longer has it.
template <class R>
void extract_resource_copy(Extract<std::optional<Res<R>>> source, std::optional<ResMut<R>> copy,
                           Commands commands) {
  if (!source.has_value()) return;
  const Res<R>& main = *source;
  if (!copy) {
    commands.insert_resource(R(*main));
  } else if (main.is_changed()) {
    if constexpr (std::is_copy_assignable_v<R>) {
      **copy = *main;
    } else {
      commands.insert_resource(R(*main));
    }
  }
}

template <class R>
void extract_resource(SubApp& sub_app) {
  sub_app.add_systems(ExtractSchedule, fn<extract_resource_copy<R>>);
}

}  // namespace engine
