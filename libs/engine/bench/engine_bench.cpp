// Frame cost of a headless app: 100 systems over 1,000 entities, and of the scene layer with
// 1,000 still entities beside the same scene all moving (their ratio is printed at the end).
// Each frame benchmark also reports the heap allocations one frame makes ("allocs_per_frame").

#include <algorithm>
#include <cmath>

#include <benchmark/benchmark.h>

#include "bench_ratio/ratio_report.h"
#include "engine/engine.h"
#include "engine_scene/scene.h"
#include "heap_counter/counting_new.h"

namespace {

using namespace engine;

// Runs a few frames for the queues and caches to reach their working size, then the frames
// being timed, and reports the allocations the timed frames made, per frame.
void time_frames(benchmark::State& state, App& app) {
  for (int i = 0; i < 3; ++i)
    app.update();
  const long before = heap_counter::allocations();
  for (auto _ : state)
    app.update();
  state.counters["allocs_per_frame"] =
      double(heap_counter::allocations() - before) /
      double(std::max<benchmark::IterationCount>(state.iterations(), 1));
}

struct Position {
  float x = 0, y = 0, z = 0;
};
struct Velocity {
  float x = 1, y = 0.5f, z = 0.25f;
};
struct Health {
  float value = 100;
};
struct Frozen {};
struct Thawable {};
template <int N>
struct Counter {
  long value = 0;
};
struct Ping {
  int value = 0;
};
struct Stats {
  double sum = 0;
};

void move(Query<Position&, const Velocity&> bodies, Res<Time> time) {
  const float dt = time->delta_secs();
  for (auto [position, velocity] : bodies) {
    position.x += velocity.x * dt;
    position.y += velocity.y * dt;
    position.z += velocity.z * dt;
  }
}
void heal(Query<const Position&, Health&, Without<Frozen>> living) {
  for (auto [position, health] : living)
    health.value += position.x > 0 ? 0.01f : 0.0f;
}
template <int N>
void count(Res<Time> time, ResMut<Counter<N>> counter) {
  counter->value += time->delta().count() > 0 ? 1 : 0;
}
void ping(MessageWriter<Ping> pings) {
  pings.write({1});
}
void listen(MessageReader<Ping> pings, ResMut<Stats> stats) {
  for (const Ping& p : pings.read())
    stats->sum += p.value;
}
struct Absent {};
long hook_runs = 0;
void count_hook(World&, Entity) {
  ++hook_runs;
}
void gated(ResMut<Stats> stats) {
  stats->sum += 1;
}

template <int... N>
void add_counters(App& app, std::integer_sequence<int, N...>) {
  (app.init_resource<Counter<N>>(), ...);
  (app.add_systems(Update, fn<count<N>>), ...);
}

// 25 movement systems over all 1,000 entities, 25 filtered ones over 400, 25 resource systems,
// 10 message writers, 10 readers and 5 gated systems (two conditions each, one false); hooks on
// Health and a required component of Frozen.
App mixed_app() {
  App app;
  app.world().resource_mut<TimeUpdate>().manual_step = std::chrono::milliseconds(16);
  for (HookKind kind : {HookKind::on_add, HookKind::on_insert, HookKind::on_remove})
    app.world().set_component_hook<Health>(kind, count_hook);
  app.world().register_required_component<Frozen, Thawable>();
  for (int i = 0; i < 1000; ++i) {
    Entity entity = app.world().spawn(Position{float(i), 0, 0}, Velocity{});
    if (i % 2 == 0) app.world().insert(entity, Health{});
    if (i % 10 == 0) app.world().insert(entity, Frozen{});
  }
  app.init_resource<Stats>().add_message<Ping>();
  for (int i = 0; i < 25; ++i)
    app.add_systems(Update, fn<move>);
  for (int i = 0; i < 25; ++i)
    app.add_systems(PostUpdate, fn<heal>);
  add_counters(app, std::make_integer_sequence<int, 25>{});
  for (int i = 0; i < 10; ++i)
    app.add_systems(PreUpdate, fn<ping>);
  for (int i = 0; i < 10; ++i)
    app.add_systems(Last, fn<listen>);
  for (int i = 0; i < 5; ++i) {
    app.add_systems(
        Update, fn<gated>.run_if(resource_exists<Stats>()).run_if(not_(resource_exists<Absent>())));
  }
  return app;
}

void BM_MixedFrame(benchmark::State& state) {
  App app = mixed_app();
  time_frames(state, app);
}
BENCHMARK(BM_MixedFrame)->Unit(benchmark::kMicrosecond);

// The worst case: every one of the 100 systems walks all 1,000 entities.
void BM_EverySystemWalksEveryEntity(benchmark::State& state) {
  App app;
  app.world().resource_mut<TimeUpdate>().manual_step = std::chrono::milliseconds(16);
  for (int i = 0; i < 1000; ++i)
    app.world().spawn(Position{float(i), 0, 0}, Velocity{});
  for (int i = 0; i < 100; ++i)
    app.add_systems(Update, fn<move>);
  time_frames(state, app);
}
BENCHMARK(BM_EverySystemWalksEveryEntity)->Unit(benchmark::kMicrosecond);

// Scheduling alone: 100 systems that only read a resource.
void BM_HundredTrivialSystems(benchmark::State& state) {
  App app;
  app.init_resource<Stats>();
  for (int i = 0; i < 100; ++i) {
    app.add_systems(Update,
                    named("read", [](Res<Stats> stats) { benchmark::DoNotOptimize(stats->sum); }));
  }
  time_frames(state, app);
}
BENCHMARK(BM_HundredTrivialSystems)->Unit(benchmark::kMicrosecond);

// Structural churn: each frame a system spawns and despawns through commands, so the query of
// every movement system is rebuilt.
void BM_FrameWithSpawnAndDespawn(benchmark::State& state) {
  App app = mixed_app();
  app.add_systems(First, named("churn", [](Commands commands, Query<Entity, With<Frozen>> frozen) {
                    commands.spawn(Position{}, Velocity{}, Frozen{});
                    if (frozen.size() > 100) commands.entity(*frozen.begin()).despawn();
                  }));
  time_frames(state, app);
}
BENCHMARK(BM_FrameWithSpawnAndDespawn)->Unit(benchmark::kMicrosecond);

// The scene layer: 1,000 meshes under 100 parents, one camera; bounds, transforms and frustum
// visibility brought up to date each frame.
App scene_app() {
  App app;
  app.add_plugins(ScenePlugins{});
  app.world().resource_mut<TimeUpdate>().manual_step = std::chrono::milliseconds(16);
  World& world = app.world();
  const Handle<Mesh> quad = world.resource_mut<Assets<Mesh>>().add(Mesh::rectangle(1, 1));
  world.spawn(Camera{}, Camera3d{}, Projection{}, Transform::from_xyz(0, 0, 50));
  for (int group = 0; group < 100; ++group) {
    const Entity parent = world.spawn(Transform::from_xyz(float(group % 10) * 3, 0, 0));
    for (int i = 0; i < 10; ++i) {
      world.set_parent(world.spawn(Mesh3d{quad}, Transform::from_xyz(0, float(i), 0)), parent);
    }
  }
  return app;
}

// Nothing moves: what is unchanged is not computed again.
void BM_SceneFrame(benchmark::State& state) {
  App app = scene_app();
  time_frames(state, app);
}
BENCHMARK(BM_SceneFrame)->Unit(benchmark::kMicrosecond);

// The anchor: every entity moves every frame, so everything is computed again.
void BM_SceneFrameAllMoving(benchmark::State& state) {
  App app = scene_app();
  app.add_systems(Update, named("sway", [](Query<Transform&> transforms, Res<Time> time) {
                    const float shift = 0.001f * std::sin(time->elapsed_secs());
                    for (Transform& transform : transforms)
                      transform.translation.z += shift;
                  }));
  time_frames(state, app);
}
BENCHMARK(BM_SceneFrameAllMoving)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  return bench_ratio::run(argc, argv,
                          {{"Scene frame of 1,000 still entities", "BM_SceneFrame",
                            "BM_SceneFrameAllMoving", "all moving"}});
}
