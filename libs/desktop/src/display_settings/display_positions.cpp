#include "desktop/display_positions.h"

#include <fmt/format.h>

#include "json/json.h"

namespace desktop {

namespace {

template <class... Args>
void print_line(std::ostream& out, fmt::format_string<Args...> format, Args&&... args) {
  out << fmt::format(format, std::forward<Args>(args)...) << std::endl;
}

// Stages every requested position of one device; false when one of them failed.
bool stage_device(DisplaySettings& settings, const std::string& device,
                  const DisplayPositions& positions, std::ostream& out) {
  bool all_staged = true;
  for (const auto& [finder, position] : positions) {
    if (finder.name != device) continue;
    auto mode = settings.current_mode(device);
    if (!mode) {
      print_line(out, "Failed to get current settings for display {}", device);
      all_staged = false;
      continue;
    }
    mode->x = position.first;
    mode->y = position.second;
    DisplayChangeCode result = settings.stage_position(device, *mode);
    if (result.failed()) {
      print_line(out, "Failed to set position for display {}: {}", device, debug_text(result));
      all_staged = false;
    } else {
      print_line(out, "Successfully set position for display {} to ({}, {})", device,
                 position.first, position.second);
    }
  }
  return all_staged;
}

}  // namespace

bool set_display_positions(DisplaySettings& settings, const DisplayPositions& positions,
                           std::ostream& out) {
  std::vector<std::string> attached;
  auto devices = settings.list_devices();
  for (std::size_t index = 0; index < devices.size(); ++index) {
    if (!devices[index].attached_to_desktop) continue;
    print_line(out, "{}: {} - {}", index, devices[index].name, devices[index].description);
    attached.push_back(devices[index].name);
  }
  print_line(out, "Found {} active display devices", attached.size());
  print_line(out, "Requested display positions: {}", json::debug_text(positions));

  bool all_staged = true;
  for (const auto& device : attached) {
    print_line(out, "Device Name: '{}'", device);
    if (device.empty()) continue;
    all_staged = stage_device(settings, device, positions, out) && all_staged;
  }
  if (!all_staged) return false;

  DisplayChangeCode applied = settings.apply_staged();
  if (applied.failed()) {
    print_line(out, "Failed to apply display changes: {}", debug_text(applied));
    return false;
  }
  print_line(out, "Successfully applied all display position changes");
  return true;
}

}  // namespace desktop
