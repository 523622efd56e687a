#pragma once

// The desktop's cursor on the panels: each capture's newest cursor state goes into its panel's
// material (where the cursor's picture is drawn) and into a small image of the cursor's picture,
// replaced only when the picture changed. A move changes the material's block alone.

#include <array>
#include <optional>

#include "desktop/capture.h"
#include "engine/engine.h"
#include "engine_scene/scene.h"
#include "engine_window/redraw.h"
#include "plugins/gpu_capture/capture_registry.h"

namespace orvale::plugins::gpu_capture {

// The cursor's picture in the frame's texture coordinates (left, top, width, height), or zeros
// when there is no place or no picture.
std::array<float, 4> cursor_rectangle(const desktop::CursorImage* image,
                                      const std::optional<desktop::CursorPlace>& place);

// The cursor's picture as an image: its bytes as they are (premultiplied B, G, R, A).
engine::Image cursor_picture(const desktop::CursorImage& image);

// Update: each capture's newest cursor state into its panel's material and cursor image; a frame
// is asked for when one changed.
void apply_cursor_states(engine::ResMut<GpuCaptureRegistry> registry,
                         engine::ResMut<engine::Assets<GpuPanelMaterial>> materials,
                         engine::ResMut<engine::Assets<engine::Image>> images,
                         std::optional<engine::ResMut<engine_window::RedrawRequests>> redraw);

}  // namespace orvale::plugins::gpu_capture
