/*
 * Keeps the look of the ground grid in one function and spawns a visible entity from it, so the
 * settings can be read without spawning anything.
 */
#include "plugins/debug_grid/debug_grid.h"

namespace orvale::plugins::debug_grid {

engine::InfiniteGrid debug_grid_settings() {
  return engine::InfiniteGrid{
      .x_axis_color = engine::Color::oklcha(0.5232f, 0.1404f, 13.84f, 1.0f),
      .z_axis_color = engine::Color::oklcha(0.4847f, 0.1249f, 253.08f, 1.0f),
      .minor_line_color = engine::Color::srgba(0.2f, 0.2f, 0.2f, 1.0f),
      .major_line_color = engine::Color::srgba(0.25f, 0.25f, 0.25f, 1.0f),
      .fade_distance = 100.0f,
      .dot_fadeout_strength = 0.25f,
      .scale = 2.0f,
  };
}

// Each call spawns another grid; nothing here checks for an existing one.
void show_infinite_grid(engine::Commands commands) {
  commands.spawn(debug_grid_settings(), engine::Visibility::visible);
}

}  // namespace orvale::plugins::debug_grid
