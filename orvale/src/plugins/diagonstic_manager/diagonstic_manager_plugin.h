#pragma once

// The diagnostics overlay: the engine's diagnostics store fed with the frame time, the entity
// count and the process's and system's CPU and memory, the overlay "Diagnostics" while
// `show_system_info` is on, its rows rebuilt once a second and drawn after the menu.

#include <cstdint>
#include <optional>

#include "data/diagnostics_overlay.h"
#include "engine/diagnostics.h"
#include "engine/engine.h"
#include "engine_window/ui.h"
#include "persistent_resources/app_settings.h"
#include "persistent_resources/persistent.h"

namespace orvale::plugins::diagonstic_manager {

inline constexpr std::size_t frame_time_history = 120;
inline constexpr double frame_time_smoothing = 2.0 / 121.0;
inline constexpr engine::SystemSet Rebuild{"Rebuild"};

// What the last system measurement saw, for the next one's differences.
struct SystemSampler {
  std::optional<std::uint64_t> process_ticks;
  std::optional<std::uint64_t> total_ticks;
  std::optional<std::uint64_t> idle_ticks;
};

void build_diagnostics_overlay_plane(engine::Commands commands);
void startup(
    engine::Commands commands,
    engine::Res<persistent_resources::Persistent<persistent_resources::AppSettings>> settings,
    engine::Query<engine::Entity, engine::With<data::DiagnosticsOverlayPlane>> plane);
void measure_frame_time(engine::Res<engine::Time> time,
                        engine::ResMut<engine::DiagnosticsStore> store);
void measure_entity_count(engine::World& world);
// CPU of all cores in percent, memory in percent, the process's resident set in MiB.
void measure_system_information(engine::ResMut<engine::DiagnosticsStore> store,
                                engine::Local<SystemSampler> sampler);
void rebuild_diagnostics_list(engine::Query<data::DiagnosticsOverlay&> overlays,
                              engine::Res<engine::DiagnosticsStore> store);
// In the plane's child order; a pressed overlay becomes the plane's last child.
void draw_diagnostics_overlays(
    engine::MainThreadResMut<engine_window::PrimaryUiContext> ui, engine::Res<engine::Time> time,
    engine::Commands commands,
    engine::Query<engine::Entity, const engine::Children*,
                  engine::With<data::DiagnosticsOverlayPlane>>
        plane,
    engine::Query<engine::Entity, data::DiagnosticsOverlay&, const engine::Parent*> overlays);

struct DiagonsticManagerPlugin {
  void build(engine::App& app) const;
};

}  // namespace orvale::plugins::diagonstic_manager
