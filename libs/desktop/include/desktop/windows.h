#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "desktop/geometry.h"
#include "desktop/x11_connection.h"

namespace desktop {

// A top-level window of the desktop. Only the handle and `visible` are read for a window that is
// not visible.
struct TopLevelWindow {
  std::uint64_t handle = 0;  // the X window
  std::string title;         // UTF-8; empty when the window has none
  Dimensions size;
  std::optional<std::int32_t> process_id;  // the owning process, when the server can tell
  bool visible = false;
  bool tool = false;  // utility, menu, tooltip, dock, ... windows and those kept off the taskbar

  bool operator==(const TopLevelWindow&) const = default;
};

class WindowSource {
 public:
  virtual ~WindowSource() = default;

  // The top-level windows, front to back, queried afresh; windows that disappear while being
  // listed are left out.
  virtual std::vector<TopLevelWindow> list_top_level_windows() = 0;
  // The window's current size; none when the window is gone.
  virtual std::optional<Dimensions> window_size(std::uint64_t handle) = 0;
};

// The window manager's client list (_NET_CLIENT_LIST_STACKING, else _NET_CLIENT_LIST); without
// a window manager, the children of the root window. The owning process comes from the
// X-Resource extension, else from _NET_WM_PID.
std::unique_ptr<WindowSource> make_x11_window_source(std::shared_ptr<X11Connection> connection);

}  // namespace desktop
