/*
 * Builds the fixed monitor and glasses state that the tests compare, encode and convert. The tests
 * spell out many of these values as bytes or expected results, so a change here must be matched
 * there.
 */
#pragma once

// Sample records shared by the codec tests.

#include "native_wire/devices.h"
#include "native_wire/glasses.h"
#include "native_wire/messages.h"
#include "native_wire/rendering_window.h"
#include "native_wire/start_up.h"

namespace tarn::native::samples {

// Only the node id varies; without an argument the record has none.
inline RenderingWindow monitor(std::optional<std::uint32_t> node = std::nullopt) {
  return RenderingWindow{
      .id = 0x80000001,
      .name = "HDMI-1",
      .friendly_name = "Office",
      .x = -1920,
      .y = 0,
      .width = 1920,
      .height = 1080,
      .scale_factor = 1.25,
      .window_type =
          rendering_window_type::Display{.rotation = 90, .refresh_rate = 59.5, .is_primary = true},
      .properties = {.enabled = true,
                     .capture_resolution = Resolution::r1440P,
                     .capture_fps = Fps::f120},
      .pipewire_node_id = node};
}

// Each call creates a new axis_pairs list, so two results are unequal despite the same contents;
// keep one and copy it where equality is needed.
inline GlassStatePersistent glass_state() {
  return GlassStatePersistent{.name = "XREAL One",
                              .pause_3dof = true,
                              .yaw_sensitivity = 1.5,
                              .invert_yaw = true,
                              .pitch_sensitivity = 0.25,
                              .roll_sensitivity = 2,
                              .glasses_sensitivity = 1,
                              .six_dof_sensitivity = 5,
                              .auto_electrochromic_film = true,
                              .axis_pairs = {{"yaw", "roll"}, {"pitch", "pitch"}}};
}

}  // namespace tarn::native::samples
