#include "windows/window_kind.h"

#include <gtest/gtest.h>

#include <vector>

namespace desktop {
namespace {

TEST(IsToolWindow, KeepsOnlyNormalAndDialogWindows) {
  using Names = std::vector<std::string_view>;
  struct Case {
    Names types;
    Names states;
    bool override_redirect;
    bool tool;
  };
  const Case cases[] = {
      {{}, {}, false, false},
      {{"_NET_WM_WINDOW_TYPE_NORMAL"}, {}, false, false},
      {{"_NET_WM_WINDOW_TYPE_DIALOG"}, {}, false, false},
      {{"_NET_WM_WINDOW_TYPE_UTILITY"}, {}, false, true},
      {{"_NET_WM_WINDOW_TYPE_TOOLTIP"}, {}, false, true},
      {{"_NET_WM_WINDOW_TYPE_DOCK"}, {}, false, true},
      {{"_KDE_NET_WM_WINDOW_TYPE_OVERRIDE", "_NET_WM_WINDOW_TYPE_NORMAL"}, {}, false, false},
      {{"_NET_WM_WINDOW_TYPE_UTILITY", "_NET_WM_WINDOW_TYPE_NORMAL"}, {}, false, true},
      {{}, {"_NET_WM_STATE_SKIP_TASKBAR"}, false, true},
      {{}, {"_NET_WM_STATE_ABOVE"}, false, false},
      {{}, {}, true, true},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(is_tool_window(c.types, c.states, c.override_redirect), c.tool)
        << (c.types.empty() ? "no type" : c.types.front());
  }
}

}  // namespace
}  // namespace desktop
