#pragma once

#include <span>
#include <string_view>

namespace desktop {

// Whether a window with these _NET_WM_WINDOW_TYPE and _NET_WM_STATE atom names is a tool window
// (not an application's main or dialog window): an override-redirect window (menus and
// tooltips without a window manager), any type other than normal or dialog, or a window kept
// off the taskbar. The first standard type counts; a window without one is normal.
bool is_tool_window(std::span<const std::string_view> types,
                    std::span<const std::string_view> states, bool override_redirect);

}  // namespace desktop
