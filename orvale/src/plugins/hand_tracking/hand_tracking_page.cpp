/*
 * Draws the hand tracking settings page and writes edits straight back into the persisted
 * settings. Each row copies its field into a local, hands that to a menu control and stores it
 * only when the control reports a change, so showing the page alone writes nothing. Rows run from
 * top to bottom and read the settings afresh, so an edit in one row is seen by the rows after it
 * in the same pass.
 */
#include "plugins/hand_tracking/hand_tracking_page.h"

#include <algorithm>
#include <cstdint>
#include <limits>

#include "controller_ui/menu_controls.h"

namespace orvale::controller_ui {
namespace {

using persistent_resources::HandTrackingSettings;

// Each change is saved at once. A failed save is not reported: the value stays in memory and goes
// with the next save.
template <class T>
void store(Persisted<HandTrackingSettings>& settings, T HandTrackingSettings::*field, T value) {
  (void)settings.update([&](HandTrackingSettings& stored) { stored.*field = value; });
}

void edited_switch(Persisted<HandTrackingSettings>& settings, std::string_view text,
                   bool HandTrackingSettings::*field) {
  bool value = settings.get().*field;
  if (menu_switch(text, value).changed) store(settings, field, value);
}

// The type of the field picks between this overload and the one for doubles.
void edited_slider(Persisted<HandTrackingSettings>& settings, std::string_view text,
                   float HandTrackingSettings::*field, float min, float max, int decimals) {
  float value = settings.get().*field;
  if (menu_slider(text, value, min, max, decimals).changed) store(settings, field, value);
}

// Edited in single precision: the stored value is the slider's float widened.
void edited_slider(Persisted<HandTrackingSettings>& settings, std::string_view text,
                   double HandTrackingSettings::*field, float min, float max, int decimals) {
  // The narrowed copy is only for the control; the stored double keeps its full precision until
  // the slider moves. After an edit to 0.7 the stored value is about 0.69999999, the nearest
  // float.
  float value = static_cast<float>(settings.get().*field);
  if (menu_slider(text, value, min, max, decimals).changed)
    store(settings, field, static_cast<double>(value));
}

// The stored count has 64 bits and the slider 32. Capping it first keeps a huge value huge, where
// a bare cast would turn 4294967297 into 1. The edit is widened again because `store` deduces one
// type from both field and value.
void max_hands_slider(Persisted<HandTrackingSettings>& settings) {
  auto value = static_cast<std::uint32_t>(std::min<std::uint64_t>(
      settings.get().max_detections, std::numeric_limits<std::uint32_t>::max()));
  if (menu_slider("Max hands", value, 1u, 4u).changed)
    store(settings, &HandTrackingSettings::max_detections, std::uint64_t{value});
}

void scroll_sensitivity_row(Persisted<HandTrackingSettings>& settings) {
  edited_slider(settings, "Scroll sensitivity", &HandTrackingSettings::victory_scroll_sensitivity,
                0.25f, 3.0f, 2);
}

void hand_tracking_settings_body(Persisted<HandTrackingSettings>& settings) {
  edited_switch(settings, "Thumbs up → recenter",
                &HandTrackingSettings::thumbs_up_recenter_enabled);
  edited_switch(settings, "Pinch → click / focus", &HandTrackingSettings::pinch_click_enabled);
  edited_switch(settings, "Point → cursor hover", &HandTrackingSettings::pointer_hover_enabled);
  edited_switch(settings, "Victory sign → scroll", &HandTrackingSettings::victory_scroll_enabled);
  // The flag is read after its switch has run, so a toggle already governs the sensitivity row in
  // this pass.
  disabled_region(settings.get().victory_scroll_enabled, [&] { scroll_sensitivity_row(settings); });
  edited_slider(settings, "Detector confidence", &HandTrackingSettings::detector_conf, 0.1f, 0.95f,
                2);
  edited_slider(settings, "Landmark score", &HandTrackingSettings::min_landmark_score, 0.1f, 0.95f,
                2);
  edited_slider(settings, "Brightness scale", &HandTrackingSettings::brightness_scale, 1.0f, 3.0f,
                2);
  edited_slider(settings, "Brightness bias", &HandTrackingSettings::brightness_bias, 0.0f, 60.0f,
                1);
  max_hands_slider(settings);
}

}  // namespace

void hand_tracking_page(Persisted<HandTrackingSettings>& settings) {
  edited_switch(settings, "Enable hand tracking", &HandTrackingSettings::enabled);
  disabled_region(settings.get().enabled, [&] { hand_tracking_settings_body(settings); });
  // Stands outside the region above, so it does not depend on the enable switch. It replaces all
  // the settings with their defaults, that switch included, and ignores a failed save as `store`
  // does.
  if (plain_button("Reset hand tracking").clicked) (void)settings.set(HandTrackingSettings{});
}

}  // namespace orvale::controller_ui
