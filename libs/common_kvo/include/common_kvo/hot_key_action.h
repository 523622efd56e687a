#pragma once

// The actions a hotkey, a gesture or the UI host can fire.

#include <array>
#include <string_view>

#include "json/json.h"

namespace common_kvo {

enum class HotKeyAction { BackToOrvale, BringAppToCurrentDisplay, Recenter, TogglePause3dof };

}  // namespace common_kvo

template <>
struct json::Describe<common_kvo::HotKeyAction> {
  static constexpr std::string_view name = "HotKeyAction";
  static constexpr std::array<std::string_view, 4> variants = {
      "BackToOrvale", "BringAppToCurrentDisplay", "Recenter", "TogglePause3dof"};
};
