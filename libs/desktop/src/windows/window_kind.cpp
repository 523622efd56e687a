#include "windows/window_kind.h"

#include <algorithm>

namespace desktop {

bool is_tool_window(std::span<const std::string_view> types,
                    std::span<const std::string_view> states, bool override_redirect) {
  if (override_redirect) return true;
  if (std::ranges::find(states, "_NET_WM_STATE_SKIP_TASKBAR") != states.end()) return true;
  // The types are in order of preference: the first standard one counts.
  auto standard = std::ranges::find_if(
      types, [](std::string_view type) { return type.starts_with("_NET_WM_WINDOW_TYPE_"); });
  if (standard == types.end()) return false;
  return *standard != "_NET_WM_WINDOW_TYPE_NORMAL" && *standard != "_NET_WM_WINDOW_TYPE_DIALOG";
}

}  // namespace desktop
