#pragma once

// The infinite ground grid on the plane y = 0, a development aid: the windowed and offscreen
// runners draw it while an entity with `InfiniteGrid` is visible (the first such entity gives
// the settings).

#include "engine_scene/color.h"

namespace engine {

struct InfiniteGrid {
  Color x_axis_color = Color::srgba(0.9f, 0.2f, 0.2f);
  Color z_axis_color = Color::srgba(0.2f, 0.3f, 0.9f);
  Color minor_line_color = Color::srgba(0.5f, 0.5f, 0.5f, 0.6f);
  Color major_line_color = Color::srgba(0.6f, 0.6f, 0.6f, 0.8f);  // every tenth line
  float fade_distance = 50.0f;                                    // scene units from the camera
  // How much a grid seen at a grazing angle fades: 0 not at all, 1 fully as the view ray runs
  // along the plane.
  float dot_fadeout_strength = 0.0f;
  float scale = 1.0f;  // lines per scene unit
};

}  // namespace engine
