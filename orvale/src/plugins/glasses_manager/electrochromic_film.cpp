/*
 * Sends the film to level 0 once the panels have stayed out of view, and brings the earlier level
 * back once they stay in view. FilmWatch delays each change, while the levels and the dimmed flag
 * live in the runtime, which glass_state_loader also updates from setting reads.
 */
#include "plugins/glasses_manager/glasses_manager_plugin.h"

namespace orvale::plugins::glasses_manager {
namespace {

void apply_film(engine::MessageWriter<common_kvo::FusionCommand>& commands, std::uint8_t level) {
  commands.write(common_kvo::fusion_command::ApplyGlassSetting{
      common_kvo::glass_setting::ElectrochromicFilm{level}});
}

}  // namespace

void auto_electrochromic_film_system(engine::Res<engine::Time> time,
                                     engine::Res<data::AppState> app_state,
                                     std::optional<engine::Res<GlassState>> glass_state,
                                     engine::ResMut<data::GlassStateRuntime> runtime,
                                     engine::MessageWriter<common_kvo::FusionCommand> commands,
                                     engine::Local<FilmWatch> watch) {
  // Forgetting both values makes the rule start over, with a new hold, when it applies again.
  if (!glass_state || !runtime->film_supported || !(*glass_state)->get().auto_electrochromic_film) {
    watch->last_seen_in_view.reset();
    watch->last_applied_in_view.reset();
    return;
  }
  const bool in_view = app_state->panels_in_view;
  const double now = time->elapsed_secs_f64();
  // Each change restarts the hold: a view lost at 10.0 s acts from 10.25 s, but not if it is back
  // at 10.1 s.
  if (watch->last_seen_in_view != in_view) {
    watch->last_seen_in_view = in_view;
    watch->last_seen_since = now;
    return;
  }
  if (now - watch->last_seen_since < kFilmHold || watch->last_applied_in_view == in_view) return;
  watch->last_applied_in_view = in_view;

  if (in_view) {
    const std::optional<std::uint8_t> level =
        runtime->film_level_restore ? runtime->film_level_restore : runtime->film_level_reported;
    if (level) {
      apply_film(commands, *level);
      runtime->film_level_current = *level;
    }
    runtime->film_auto_dimmed = false;
    return;
  }
  // Once dimmed, the current level is 0, and saving that would lose the level to restore.
  if (runtime->film_level_current && !runtime->film_auto_dimmed)
    runtime->film_level_restore = runtime->film_level_current;
  apply_film(commands, 0);
  runtime->film_level_current = 0;
  runtime->film_auto_dimmed = true;
}

}  // namespace orvale::plugins::glasses_manager
