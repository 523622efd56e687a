/*
 * Feeds a diagnostics store with frame, entity, CPU and memory figures and draws them as overlays.
 * The plane entity is spawned in PreStartup so that startup can find it and hand it to the overlay
 * it spawns. On the diagnostics timer the system figures are sampled and the overlays' rows
 * rebuilt from the store. The UI pass draws those kept rows, so the text changes with the timer
 * and not with each pass.
 */
#include "plugins/diagonstic_manager/diagonstic_manager_plugin.h"

#include <fmt/core.h>

#include "controller_ui/diagnostics_overlay.h"
#include "data/conditions.h"
#include "data/diagnostics_rows.h"
#include "platform/proc_figures.h"

namespace orvale::plugins::diagonstic_manager {
namespace {

constexpr double mebibyte = 1024.0 * 1024.0;

// The paths are the strings that the measuring systems pass to add_measurement, so a rename has to
// be made in both places. The smoothing 2/121 is 2/(n + 1) for the history length n = 120.
void register_series(engine::DiagnosticsStore& store) {
  auto add = [&](const char* path, const char* suffix, std::size_t history, double smoothing) {
    store.add(engine::Diagnostic(path, suffix, history, smoothing));
  };
  add("fps", "", frame_time_history, frame_time_smoothing);
  add("frame_time", "ms", frame_time_history, frame_time_smoothing);
  add("entity_count", "", frame_time_history, frame_time_smoothing);
  for (const char* path : {"process/cpu_usage", "system/cpu_usage", "system/mem_usage"})
    add(path, "%", frame_time_history, frame_time_smoothing);
  add("process/mem_usage", "MiB", frame_time_history, frame_time_smoothing);
}

// Made from the entity and not from the title, so two overlays with the same title get different
// ids.
std::string overlay_id(engine::Entity overlay) {
  return fmt::format("{}", overlay.index);
}

}  // namespace

void build_diagnostics_overlay_plane(engine::Commands commands) {
  commands.spawn(data::DiagnosticsOverlayPlane{});
}

void startup(
    engine::Commands commands,
    engine::Res<persistent_resources::Persistent<persistent_resources::AppSettings>> settings,
    engine::Query<engine::Entity, engine::With<data::DiagnosticsOverlayPlane>> plane) {
  if (!settings->get().show_system_info) return;
  std::optional<engine::Entity> found;
  // When single() yields nothing, the overlay is still spawned, with no plane passed.
  if (auto single = plane.single()) found = *single;
  data::spawn_system_info_overlay(commands, found);
}

void measure_frame_time(engine::Res<engine::Time> time,
                        engine::ResMut<engine::DiagnosticsStore> store) {
  const double seconds = time->delta_secs_f64();
  // A zero delta would divide by zero in the fps figure, so such a frame adds to neither series. A
  // delta of 0.016 s gives 16 ms and 62.5 fps.
  if (seconds <= 0.0) return;
  store->add_measurement("frame_time", seconds * 1000.0);
  store->add_measurement("fps", 1.0 / seconds);
}

void measure_entity_count(engine::World& world) {
  const auto count = static_cast<double>(world.entities().alive_count());
  if (auto* store = world.get_resource_mut<engine::DiagnosticsStore>())
    store->add_measurement("entity_count", count);
}

// CPU figures are differences between two runs, so the first run only stores its ticks and reports
// memory alone. If total goes from 1000 to 1800 and idle from 400 to 1000, 200 of 800 ticks were
// busy: 25%. A process going from 100 to 140 ticks used 40 of the same 800: 5%.
void measure_system_information(engine::ResMut<engine::DiagnosticsStore> store,
                                engine::Local<SystemSampler> sampler) {
  const std::optional<platform::SystemCpuTicks> system = platform::read_system_cpu_ticks();
  const std::optional<std::uint64_t> process = platform::read_process_cpu_ticks();
  // The total must have grown: it is the divisor, and the unsigned subtraction would wrap if it
  // had gone back. idle_ticks is set together with total_ticks, so testing one covers both.
  if (system && sampler->total_ticks && system->total > *sampler->total_ticks) {
    const auto total = static_cast<double>(system->total - *sampler->total_ticks);
    const auto idle = static_cast<double>(system->idle - *sampler->idle_ticks);
    store->add_measurement("system/cpu_usage", 100.0 * (total - idle) / total);
    if (process && sampler->process_ticks) {
      store->add_measurement(
          "process/cpu_usage",
          100.0 * static_cast<double>(*process - *sampler->process_ticks) / total);
    }
  }
  // A failed system read keeps the older ticks, so the next system figure averages over the longer
  // span.
  if (system) {
    sampler->total_ticks = system->total;
    sampler->idle_ticks = system->idle;
  }
  sampler->process_ticks = process;
  // Used memory is what is not available: 12 of 16 GiB available gives 25%. The test for zero
  // guards the division.
  if (const auto memory = platform::read_system_memory(); memory && memory->total_bytes > 0) {
    store->add_measurement("system/mem_usage",
                           100.0 *
                               static_cast<double>(memory->total_bytes - memory->available_bytes) /
                               static_cast<double>(memory->total_bytes));
  }
  if (const auto resident = platform::read_process_resident_bytes())
    store->add_measurement("process/mem_usage", static_cast<double>(*resident) / mebibyte);
}

void rebuild_diagnostics_list(engine::Query<data::DiagnosticsOverlay&> overlays,
                              engine::Res<engine::DiagnosticsStore> store) {
  for (data::DiagnosticsOverlay& overlay : overlays) {
    overlay.rows.clear();
    for (const data::DiagnosticsOverlayEntry& entry : overlay.description.entries)
      overlay.rows.push_back({entry.path, data::diagnostic_value_text(*store, entry)});
  }
}

void draw_diagnostics_overlays(
    engine::MainThreadResMut<engine_window::PrimaryUiContext> ui, engine::Res<engine::Time> time,
    engine::Commands commands,
    engine::Query<engine::Entity, const engine::Children*,
                  engine::With<data::DiagnosticsOverlayPlane>>
        plane,
    engine::Query<engine::Entity, data::DiagnosticsOverlay&, const engine::Parent*> overlays) {
  if (ui->context == nullptr) return;
  auto draw = [&](engine::Entity entity, data::DiagnosticsOverlay& overlay,
                  std::optional<engine::Entity> plane_entity) {
    const controller_ui::DiagnosticsOverlayOutcome outcome =
        controller_ui::draw_diagnostics_overlay(overlay_id(entity), overlay.description.title,
                                                overlay.rows, overlay.placement, time->elapsed());
    // Queued, so the hierarchy does not change while the overlays are being walked. An overlay
    // already on the plane is taken off first, because that is what moves it to the end of the
    // children and so to the front in later passes. The ids are captured by value since the lambda
    // outlives this call.
    if (outcome.pressed && plane_entity) {
      commands.queue([entity, plane = *plane_entity](engine::World& world) {
        world.remove_parent(entity);
        world.set_parent(entity, plane);
      });
    }
  };
  // Overlays without the plane first, then the plane's in child order: the last is in front.
  std::optional<engine::Entity> plane_entity;
  const engine::Children* children = nullptr;
  if (auto found = plane.single()) {
    auto [entity, list] = *found;
    plane_entity = entity;
    children = list;
  }
  for (auto [entity, overlay, parent] : overlays) {
    // With no plane, plane_entity is empty and unequal to every entity, so all overlays are drawn
    // here.
    if (parent == nullptr || parent->get() != plane_entity) draw(entity, overlay, plane_entity);
  }
  if (children == nullptr) return;
  for (engine::Entity child : *children) {
    // A child of the plane that is not an overlay is passed over.
    if (auto found = overlays.get(child)) {
      auto [entity, overlay, parent] = *found;
      draw(entity, overlay, plane_entity);
    }
  }
}

void DiagonsticManagerPlugin::build(engine::App& app) const {
  engine::DiagnosticsStore store;
  register_series(store);
  app.insert_resource(std::move(store))
      .add_systems(engine::PreStartup, engine::fn<build_diagnostics_overlay_plane>)
      .add_systems(engine::Startup, engine::fn<startup>)
      .add_systems(engine::Last, engine::fn<measure_frame_time>)
      .add_systems(engine::Last, engine::fn<measure_entity_count>)
      .add_systems(engine::Update,
                   engine::fn<measure_system_information>.run_if(data::on_diagnostics_timer()))
      .add_systems(
          engine::Update,
          engine::fn<rebuild_diagnostics_list>.run_if(data::on_diagnostics_timer()).in_set(Rebuild).after(engine::fn<measure_system_information>))
      .add_systems(engine::UiPass,
                   engine::fn<draw_diagnostics_overlays>.after(data::AppMenuSystems));
}

}  // namespace orvale::plugins::diagonstic_manager
