#pragma once

// The device service's rules over plain lists: merging a device report and a monitor listing
// into what is held, the engine's windows, and which monitor is the glasses' own display.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "native_wire/devices.h"
#include "native_wire/rendering_window.h"

namespace tarn::app {

// Devices the user loaded (virtual, OpenXR, remote); the native report lists glasses only.
bool is_loaded_device(const native::ArDevice& device);

// The report's glasses, then every loaded device of `current` the report does not list.
std::vector<native::ArDevice> merge_device_report(const std::vector<native::ArDevice>& current,
                                                  const std::vector<native::ArDevice>& report);

// A refresh's connected glasses, then the loaded devices of `current` that `at_start` (the list
// when the refresh began) lacked: a device loaded while the listing was under way stays.
std::vector<native::ArDevice> merge_refresh(const std::vector<native::ArDevice>& at_start,
                                            const std::vector<native::ArDevice>& current,
                                            const std::vector<native::ArDevice>& connected);

// The fresh listing, each monitor keeping the properties of the held one with its id.
std::vector<native::RenderingWindow> merge_monitors(
    const std::vector<native::RenderingWindow>& current,
    const std::vector<native::RenderingWindow>& fresh);

// A monitor, not a picked capture target.
bool is_display(const native::RenderingWindow& window);

// The monitors other than the selected display, in order.
std::vector<native::RenderingWindow> orvale_rendering_windows(
    const std::vector<native::RenderingWindow>& monitors,
    const std::optional<native::RenderingWindow>& selected);

// How the glasses' display was found.
enum class DisplayChoice { none, openXr, stored, knownName };
struct GlassesDisplay {
  DisplayChoice choice = DisplayChoice::none;
  std::optional<native::RenderingWindow> display;
};

// The first rule that matches: OpenXR has none; the stored monitor id when it is listed; the
// first monitor whose friendly name holds a known name (letter case ignored); else none.
GlassesDisplay choose_glasses_display(const native::ArDevice& device,
                                      std::optional<std::int64_t> stored_id,
                                      const std::vector<native::RenderingWindow>& monitors,
                                      const std::vector<std::string>& known_names);

}  // namespace tarn::app
