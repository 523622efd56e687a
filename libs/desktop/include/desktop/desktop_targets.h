#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "common_kvo/rendering_window.h"
#include "desktop/monitors.h"
#include "desktop/windows.h"

namespace desktop {

enum class CaptureTargetKind { Display, Window };

// Something the engine can capture: a monitor or a top-level window of another program.
struct CaptureTarget {
  CaptureTargetKind kind = CaptureTargetKind::Display;
  std::string title;         // a monitor's device name, a window's title
  std::uint64_t handle = 0;  // a monitor's id, an X window
  std::uint32_t width = 0;   // when listed
  std::uint32_t height = 0;
  std::uint32_t id = 0;  // a monitor's id, the low 32 bits of a window

  bool operator==(const CaptureTarget&) const = default;
};

// The display target of a monitor.
CaptureTarget display_target(const MonitorInfo& monitor);

// Whether a listed window may be captured: visible, of another process than `own_process`, and
// not a tool window.
bool is_capture_candidate(const TopLevelWindow& window, std::int32_t own_process);

// Every monitor in the listing's order (none when the listing fails), then every capture
// candidate among the top-level windows, front to back.
std::vector<CaptureTarget> list_capture_targets(MonitorSource& monitors, WindowSource& windows);

// The first target, in the list's order, whose id is `id` or whose title is `name` byte for byte.
std::optional<CaptureTarget> first_matching_target(std::span<const CaptureTarget> targets,
                                                   std::uint32_t id, std::string_view name);

// The capture target the window names: the first listed target with the window's id or name.
std::optional<CaptureTarget> find_capture_target_for_window(
    MonitorSource& monitors, WindowSource& windows, const common_kvo::RenderingWindow& window);

}  // namespace desktop
