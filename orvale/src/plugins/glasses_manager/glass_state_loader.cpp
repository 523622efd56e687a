/*
 * Applies the queued FusionEvents to the world in order. Connecting inserts the GlassState
 * resource and disconnecting removes it, the runtime collects calibration and setting values, the
 * gate is told of reads and connections, and popups and client messages carry news outward.
 * Runtime and gate change at once, while commands take effect after the step, so two local flags
 * carry what earlier events of the same step have already asked for.
 */
#include <algorithm>
#include <cmath>
#include <variant>

#include <fmt/format.h>

#include "data/triggers.h"
#include "json/debug_text.h"
#include "logging/print_line.h"
#include "persistent_resources/glass_state_resource.h"
#include "platform/folders.h"
#include "plugins/glasses_manager/glasses_manager_plugin.h"

namespace orvale::plugins::glasses_manager {
namespace {

namespace fusion_event = common_kvo::fusion_event;
namespace setting = common_kvo::glass_setting;
namespace client_message = ipc_messages::client_message;
using common_kvo::GlassSettingKind;

// 0.5 gives "Calibrating 50%": the percentage cut to a whole number from 0 to 255.
std::string progress_text(float progress) {
  // clamp lets NaN through, and casting NaN to an integer is undefined, so it is tested first and
  // shown as 0. A progress of -0.2 gives 0 and 3.0 gives 255.
  const float percent = std::clamp(progress * 100.0f, 0.0f, 255.0f);
  return fmt::format("Calibrating {}%", static_cast<unsigned>(std::isnan(percent) ? 0 : percent));
}

// A missing value stays missing and does not turn into level 0, which is a real level for the
// film.
std::optional<std::uint8_t> level_of(const std::optional<std::int32_t>& value) {
  if (!value) return std::nullopt;
  return static_cast<std::uint8_t>(*value);
}

// A kind absent from the list becomes unsupported with no reported level, so each list fully
// replaces the answers of the one before.
void take_supported_settings(data::GlassStateRuntime& runtime,
                             const std::vector<common_kvo::SupportedGlassSetting>& settings) {
  const auto first = [&](GlassSettingKind kind) {
    return std::ranges::find(settings, kind, &common_kvo::SupportedGlassSetting::first);
  };
  const auto film = first(GlassSettingKind::ElectrochromicFilm);
  runtime.film_supported = film != settings.end();
  runtime.film_level_reported = runtime.film_supported ? level_of(film->second) : std::nullopt;
  const auto brightness = first(GlassSettingKind::Brightness);
  runtime.brightness_supported = brightness != settings.end();
  runtime.brightness_reported =
      runtime.brightness_supported ? level_of(brightness->second) : std::nullopt;
}

void take_setting_read(data::GlassStateRuntime& runtime, data::GlassSettingApplyGate& gate,
                       const common_kvo::GlassSetting& read) {
  gate.note_read(read);
  if (const auto* brightness = std::get_if<setting::Brightness>(&read)) {
    // While a brightness change still waits in the gate, the level read is not taken, or it would
    // replace the newer choice with the older one.
    if (!gate.has_pending(GlassSettingKind::Brightness))
      runtime.brightness_level = brightness->level;
  } else if (const auto* film = std::get_if<setting::ElectrochromicFilm>(&read)) {
    runtime.film_level_current = film->level;
    // While the film is dimmed automatically, a read reports the dimmed level; keeping it would
    // overwrite the level to go back to.
    if (!runtime.film_auto_dimmed) runtime.film_level_restore = film->level;
  }
}

}  // namespace

void glass_state_loader(
    engine::MessageReader<common_kvo::FusionEvent> events,
    std::optional<engine::Res<GlassState>> glass_state,
    engine::ResMut<data::GlassStateRuntime> runtime,
    engine::ResMut<data::GlassSettingApplyGate> gate,
    engine::MessageWriter<ipc_messages::ClientMessage> to_ui,
    engine::Query<engine::Entity, engine_window::ScreenText&, engine::With<CalibrationProgress>>
        progress_texts,
    engine::Commands commands) {
  // The state's insertion and removal take effect after this step; within it, this is whether
  // the state is there once they do.
  bool state_present = glass_state.has_value();
  // Spawned this step: not in the query yet.
  bool progress_text_spawned = false;
  for (const common_kvo::FusionEvent& event : events.read()) {
    if (const auto* progress = std::get_if<fusion_event::CalibrationProgress>(&event)) {
      runtime->calibration_progress = progress->progress;
      for (auto [entity, text] : progress_texts)
        text.text = progress_text(progress->progress);
    } else if (const auto* started = std::get_if<fusion_event::CalibrationStarted>(&event)) {
      runtime->calibrating = started->started;
      if (started->started) {
        // A repeated start while the text is up adds no second text and sends the UI no second
        // message.
        if (!progress_texts.empty() || progress_text_spawned) continue;
        to_ui.write(client_message::CalibrationStarted{});
        commands.spawn(CalibrationProgress{},
                       engine_window::ScreenText{.text = progress_text(0.0f),
                                                 .size = 32.0f,
                                                 .anchor = engine_window::ScreenAnchor::center});
        progress_text_spawned = true;
      } else {
        runtime->calibration_progress.reset();
        // Completion is reported along with the removal of the text, so a stop that follows no
        // start sends nothing.
        for (auto [entity, text] : progress_texts) {
          commands.entity(entity).despawn();
          to_ui.write(client_message::CalibrationComplete{});
        }
      }
    } else if (const auto* calibrated = std::get_if<fusion_event::Calibrated>(&event)) {
      logging::print_line(fmt::format("Glasses calibrated: {}", calibrated->calibrated));
      // False shows the popup, but either value is stored below.
      if (!calibrated->calibrated) {
        commands.trigger(data::ShowPopupTrigger{
            "Glasses not calibrated, please calibrate them on a flat surface"});
      }
      runtime->calibrated = calibrated->calibrated;
    } else if (const auto* connected = std::get_if<fusion_event::GlassConnected>(&event)) {
      // A repeated connect keeps the loaded state and the runtime values as they are; loading
      // again would discard changes held only in memory.
      if (state_present) {
        logging::print_line("No need to spawn glasses local state");
        continue;
      }
      // The state is looked up by the glasses' name. The runtime is then reset, so that
      // calibration, film levels and tracking origins of earlier glasses do not carry over.
      GlassState loaded = persistent_resources::load_glass_state(
          connected->name, platform::base_storage_directory());
      *runtime = data::GlassStateRuntime{};
      gate->glasses_connected();
      // Done before the state is printed and handed over, so both see the axis pairs after this
      // step.
      if (loaded.get().axis_pairs.empty()) common_kvo::ensure_default_axis_pairs(loaded.get_mut());
      logging::print_line("Glasses local state: " + json::debug_text(loaded.get()));
      commands.insert_resource(std::move(loaded));
      state_present = true;
      commands.trigger(data::ShowPopupTrigger{"Glasses connected"});
    } else if (const auto* disconnected = std::get_if<fusion_event::GlassDisconnected>(&event)) {
      logging::print_line(fmt::format("Glasses disconnected: {}", disconnected->name));
      commands.trigger(data::ShowPopupTrigger{"Glasses disconnected"});
      // The gate is told even when no state is present; only the removal and the runtime reset
      // depend on one.
      gate->glasses_disconnected();
      if (!state_present) continue;
      commands.remove_resource<GlassState>();
      *runtime = data::GlassStateRuntime{};
      // Lets a connect later in the same step load its state; with the flag still true it would be
      // skipped as a repeat.
      state_present = false;
    } else if (std::holds_alternative<fusion_event::VitureStatReport>(event)) {
      to_ui.write(client_message::GlassesFusionEvent{event});
    } else if (const auto* error = std::get_if<fusion_event::Error>(&event)) {
      commands.trigger(data::ShowPopupTrigger{error->message});
    } else if (const auto* supported = std::get_if<fusion_event::SupportedGlassSettings>(&event)) {
      take_supported_settings(*runtime, supported->settings);
    } else if (const auto* read = std::get_if<fusion_event::GlassSetting>(&event)) {
      take_setting_read(*runtime, *gate, read->setting);
    }
  }
}

}  // namespace orvale::plugins::glasses_manager
