/*
 * Draws the glasses menu anew on each call and acts on a control in the same call that reports it
 * changed. Stored settings are edited in place in the persistent state, then saved and for some of
 * them reported to the client. Device actions leave as fusion commands and a new field of view as
 * a trigger. The runtime state decides which controls appear, and brightness and film changes are
 * written back to it.
 */
#include "plugins/glasses_manager/glasses_settings_page.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>

#include "controller_ui/menu_controls.h"
#include "controller_ui/menu_scope.h"
#include "data/glasses_settings_replies.h"
#include "data/triggers.h"
#include "plugins/glasses_manager/pairing_control.h"

namespace orvale::controller_ui {
namespace {

using common_kvo::GlassStatePersistent;
namespace fc = common_kvo::fusion_command;
namespace setting = common_kvo::glass_setting;

constexpr float kDefaultFov = persistent_resources::kDefaultCameraFovAngle;

// The ids end up in the saved axis pairs, so renaming one leaves older pairs that the pairing
// control keeps but cannot draw.
constexpr std::array<PairingOption, 3> kAxes = {
    PairingOption{"yaw", "Yaw"}, PairingOption{"pitch", "Pitch"}, PairingOption{"roll", "Roll"}};

// A failed save is not shown: the value stays in memory and goes with the next save.
void save(GlassesPageInputs& page) {
  (void)page.glass_state.persist();
}

void save_and_notify(GlassesPageInputs& page) {
  save(page);
  data::write_glasses_settings_changed(page.client_messages, page.app_settings, page.glass_state);
}

void write(GlassesPageInputs& page, common_kvo::FusionCommand command) {
  page.fusion_commands.write(std::move(command));
}

// Both switches are drawn before either result is acted on. The 3dof pause is saved and reported,
// the 6dof pause only saved.
void pause_row(GlassesPageInputs& page) {
  GlassStatePersistent& state = page.glass_state.get_mut();
  bool three_dof = false, six_dof = false;
  horizontal_row([&](Row& row) {
    row.next();
    three_dof = menu_switch("Pause 3dof", state.pause_3dof).changed;
    row.next();
    label("|");
    row.next();
    six_dof = menu_switch("Pause 6dof", state.pause_6dof).changed;
  });
  if (three_dof) save_and_notify(page);
  if (six_dof) save(page);
}

// Rounded half away from zero and held in 0..max; not a number gives 0.
std::uint8_t brightness_level(float value, std::uint8_t max) {
  const float rounded = std::round(value);
  // The negated test also catches not a number, whose comparisons are false. With the min below it
  // keeps the cast within 0..255, outside of which converting the float is undefined. With max 7,
  // 3.5 gives 4 and 9.2 gives 7.
  if (!(rounded > 0.0f)) return 0;
  return static_cast<std::uint8_t>(std::min(rounded, static_cast<float>(max)));
}

// The reported level sets the slider's end, so until there is one nothing is drawn, not even the
// space.
void brightness_section(GlassesPageInputs& page) {
  data::GlassStateRuntime& runtime = page.runtime;
  if (!runtime.brightness_supported || !runtime.brightness_reported) return;
  const std::uint8_t max = *runtime.brightness_reported;
  space(4.0f);
  label("Brightness");
  MenuScope scope = menu_scope("brightness");
  float value = runtime.brightness_level;
  if (!menu_slider({}, value, 0.0f, static_cast<float>(max), 0).changed) return;
  const std::uint8_t level = brightness_level(value, max);
  // The slider moves a float copy, so a small drag can round to the level already set: from 3, a
  // value of 3.4 stops here, while 3.5 goes on to send 4.
  if (level == runtime.brightness_level) return;
  runtime.brightness_level = level;
  write(page, fc::ApplyGlassSetting{setting::Brightness{level}});
}

void film_section(GlassesPageInputs& page) {
  data::GlassStateRuntime& runtime = page.runtime;
  if (!runtime.film_supported) return;
  space(4.0f);
  GlassStatePersistent& state = page.glass_state.get_mut();
  if (menu_switch("Auto Electrochromic Film", state.auto_electrochromic_film).changed) {
    save(page);
    if (state.auto_electrochromic_film) {
      write(page, fc::ReadGlassSetting{common_kvo::GlassSettingKind::ElectrochromicFilm});
    } else if (runtime.film_auto_dimmed) {
      // The level kept for restoring wins over the reported one. The test below is for presence,
      // not value, so a level of 0 is still applied; with neither known no command goes out, yet
      // the dimmed flag is cleared.
      const std::optional<std::uint8_t> level =
          runtime.film_level_restore ? runtime.film_level_restore : runtime.film_level_reported;
      if (level) {
        runtime.film_level_current = *level;
        write(page, fc::ApplyGlassSetting{setting::ElectrochromicFilm{*level}});
      }
      runtime.film_auto_dimmed = false;
    }
  }
  label("When no display is in view, set film to lowest; restore when a display is visible");
}

void queue_fov(GlassesPageInputs& page, float degrees) {
  page.commands.trigger(data::UpdateCameraFovTrigger{.degrees = degrees, .report = true});
}

// The slider works on a copy of the setting. The new angle travels only in the trigger, and the
// next call shows whatever the settings hold by then.
void fov_row(GlassesPageInputs& page) {
  label("Field of View (FOV)");
  MenuScope scope = menu_scope("fov");
  float fov = page.app_settings.get().camera_fov_angle;
  horizontal_row([&](Row& row) {
    row.next();
    if (menu_slider({}, fov, 5.0f, 120.0f, 1, "°").changed) queue_fov(page, fov);
    row.next();
    const bool reset = plain_button("🔄").clicked;
    hover_text("Reset FOV");
    if (reset) {
      fov = kDefaultFov;
      queue_fov(page, kDefaultFov);
    }
  });
  label("Please adjust sensitivity based on fov changes");
}

// Binds a row's texts to the two state fields it edits, through pointers to members, so one loop
// serves the three axes.
struct AxisRow {
  const char* title;
  const char* scope;
  float GlassStatePersistent::*sensitivity;
  bool GlassStatePersistent::*invert;
};

void axis_rows(GlassesPageInputs& page) {
  static constexpr std::array<AxisRow, 3> rows = {
      AxisRow{"Yaw", "yaw", &GlassStatePersistent::yaw_sensitivity,
              &GlassStatePersistent::invert_yaw},
      AxisRow{"Pitch", "pitch", &GlassStatePersistent::pitch_sensitivity,
              &GlassStatePersistent::invert_pitch},
      AxisRow{"Roll", "roll", &GlassStatePersistent::roll_sensitivity,
              &GlassStatePersistent::invert_roll}};
  GlassStatePersistent& state = page.glass_state.get_mut();
  for (const AxisRow& axis : rows) {
    label(axis.title);
    // The Invert switch has the same label in each row; the scope per axis gives it an id of its
    // own.
    MenuScope scope = menu_scope(axis.scope);
    bool sensitivity = false, invert = false;
    horizontal_row([&](Row& row) {
      row.next();
      sensitivity = menu_slider({}, state.*axis.sensitivity, 0.0f, 5.0f, 2).changed;
      row.next();
      invert = menu_switch("Invert", state.*axis.invert).changed;
    });
    if (sensitivity) save_and_notify(page);
    if (invert) save(page);
  }
  // Works one way: moving it to 3.0 overwrites yaw, pitch and roll with 3.0, but a later change to
  // a single axis leaves this value as it was. The rows above are already drawn and show the new
  // values on the next call.
  if (menu_slider("All axes", state.glasses_sensitivity, 0.0f, 5.0f, 2).changed) {
    state.yaw_sensitivity = state.pitch_sensitivity = state.roll_sensitivity =
        state.glasses_sensitivity;
    save_and_notify(page);
  }
}

void six_dof_rows(GlassesPageInputs& page) {
  if (menu_slider("6DOF Sensitivity", page.glass_state.get_mut().six_dof_sensitivity, 0.0f, 20.0f,
                  2)
          .changed)
    save(page);
  if (page.runtime.six_dof_position) {
    label("Position tracking: active");
  } else {
    label("Position tracking: waiting for 6DOF data from glasses");
    label("If glasses supports 6dof, try moving glasses around in proper lightning");
  }
}

// Clicks only send commands; the runtime state is read-only here, so the buttons change once
// something else has updated it. A running calibration hides the other two states, and unknown
// progress is shown as 0.
void calibration_controls(GlassesPageInputs& page) {
  const data::GlassStateRuntime& runtime = page.runtime;
  if (runtime.calibrating) {
    label("🔄 Calibrating... Keep glasses still!");
    progress_bar(runtime.calibration_progress.value_or(0.0f), "Progress");
    if (menu_button("Stop Calibration", ButtonSize::Medium, Accent::Red).clicked)
      write(page, fc::StopCalibration{});
  } else {
    if (runtime.calibrated) {
      if (menu_button("Reset Calibration", ButtonSize::Medium, Accent::Amber).clicked)
        write(page, fc::ResetCalibration{});
    } else if (menu_button("Calibrate", ButtonSize::Medium, Accent::Green).clicked) {
      write(page, fc::StartCalibration{});
    }
    label("Press space as shortcut to calibrate");
  }
  for (const char* line :
       {"2. Keep them completely still during calibration", "3. Avoid magnetic interference",
        "4. Calibration takes 5-10 seconds", "5. Repeat if results are unsatisfactory",
        "6. Apply calibration when satisfied"})
    label(line);
}

void axis_pairing(GlassesPageInputs& page) {
  GlassStatePersistent& state = page.glass_state.get_mut();
  // Runs before the copy below, so pairs it fills in do not by themselves count as an edit.
  common_kvo::ensure_default_axis_pairs(state);
  separator();
  label("Axis Pairing");
  label("Map each camera axis to a glasses sensor axis");
  const std::vector<PairingLink> before = state.axis_pairs;
  pairing_control("glasses_axis_pairing",
                  {.left_title = "Camera", .right_title = "Glasses", .left = kAxes, .right = kAxes},
                  state.axis_pairs);
  if (state.axis_pairs != before) save(page);
}

}  // namespace

void glasses_settings_page(GlassesPageInputs& page) {
  label("Glasses: " + page.glass_state.get().name);
  pause_row(page);
  brightness_section(page);
  film_section(page);
  separator();
  fov_row(page);
  separator();
  axis_rows(page);
  separator();
  six_dof_rows(page);
  separator();
  calibration_controls(page);
  axis_pairing(page);
}

}  // namespace orvale::controller_ui
