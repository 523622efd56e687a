/*
 * Draws the settings page for the passthrough camera: a list of cameras, a field for a typed
 * device and the field of view. Both inputs write to one `choice` string, which is compared with
 * its starting value, trimmed and stored only if it changed. The camera list is the caller's
 * cache, filled when empty and replaced on request.
 */
#include "plugins/passthrough/passthrough_page.h"

#include <algorithm>
#include <vector>

#include <fmt/format.h>

#include "controller_ui/menu_controls.h"
#include "utf8/utf8.h"

namespace orvale::controller_ui {
namespace {

// The characters with Unicode's White_Space property. The zero width space U+200B is not one of
// them, so the range stops at U+200A.
bool is_white_space(char32_t code) {
  return (code >= 0x09 && code <= 0x0d) || code == 0x20 || code == 0x85 || code == 0xa0 ||
         code == 0x1680 || (code >= 0x2000 && code <= 0x200a) || code == 0x2028 || code == 0x2029 ||
         code == 0x202f || code == 0x205f || code == 0x3000;
}

std::vector<DropDownEntry<std::string>> camera_entries(const CameraListCache& cameras) {
  // The automatic entry is there in any case. The others store the index as text, so choosing "[2]
  // …" gives "2", the same as typing it.
  std::vector<DropDownEntry<std::string>> entries{{"Auto (prefer USB/external)", "usb"}};
  for (const hand_detection::CameraEntry& camera : cameras) {
    entries.push_back(
        {fmt::format("[{}] {}{}", camera.index, camera.name, camera.external ? " (external)" : ""),
         std::to_string(camera.index)});
  }
  return entries;
}

}  // namespace

std::string trim_white_space(std::string_view text) {
  // Starting from the far ends makes blank text need no case of its own: "   " leaves begin 3 and
  // last 0, hence an empty result. For "  usb " they become 2 and 5, which gives "usb".
  std::size_t begin = text.size();  // the first character that is not white space
  std::size_t last = 0;             // the end of the last one
  for (std::size_t at = 0; at < text.size();) {
    const utf8::Step step = utf8::step_at(text, at);
    // Bytes that are not valid UTF-8 count as content, so they are kept and not trimmed away.
    if (!is_white_space(step.code) || !step.valid) {
      begin = std::min(begin, at);
      last = at + step.length;
    }
    at += step.length;
  }
  return begin < last ? std::string(text.substr(begin, last - begin)) : std::string();
}

void passthrough_page(bool passthrough_enabled, CameraListCache& cameras,
                      Persisted<persistent_resources::AppSettings>& settings,
                      const hand_detection::CameraBackend& backend) {
  disabled_region(passthrough_enabled, [&] {
    // While no camera is found the cache stays empty, so the cameras are listed again on each pass
    // through here.
    if (cameras.empty()) cameras = hand_detection::list_cameras(backend);
    if (plain_button("Refresh cameras").clicked) cameras = hand_detection::list_cameras(backend);

    persistent_resources::AppSettings& stored = settings.get_mut();
    std::string choice = stored.passthrough_camera_uid.value_or("usb");
    const std::string start = choice;
    if (!cameras.empty()) {
      const std::vector<DropDownEntry<std::string>> entries = camera_entries(cameras);
      horizontal_row([&](Row& row) {
        row.next();
        label("Camera");
        row.next();
        // drop_down writes into `choice`, so the current value is passed as a separate copy.
        const std::string shown = choice;
        drop_down<std::string>("passthrough_camera", shown, entries, choice);
      });
    } else {
      label("No cameras found");
    }
    label("Or enter index /dev/videoX / usb:");
    // Its own copy: the typed choice counts once the edit is finished, since each stored choice
    // restarts the camera.
    std::string field = choice;
    // Comes after the list, so a finished edit wins over a list choice made in the same pass.
    if (text_field_on_enter("passthrough_camera_device", field).changed) choice = field;
    if (choice != start) {
      std::string trimmed = trim_white_space(choice);
      // Blank text clears the setting, and the page then shows "usb" again.
      stored.passthrough_camera_uid =
          trimmed.empty() ? std::nullopt : std::optional<std::string>(std::move(trimmed));
      // The stored index is dropped so that an old one does not stand beside the new choice.
      stored.passthrough_camera_id = std::nullopt;
      (void)settings.persist();
    }

    if (menu_slider("Passthrough FOV", stored.passthrough_fov_angle, 45.0f, 170.0f, 1, "°")
            .changed) {
      (void)settings.persist();
    }
  });
}

}  // namespace orvale::controller_ui
