#pragma once

// One row of the hotkey and key-binding editors, inside its own group: the action's label over
// its grey description in a column of at least 220 points, and the row's controls aligned to the
// right edge.

#include <functional>
#include <initializer_list>
#include <string_view>

#include <imgui.h>

namespace orvale::controller_ui {

// An action's row texts: its label over its description.
struct ActionTexts {
  std::string_view label;
  std::string_view description;
};

// The buttons of a row: idle, and in edit mode.
inline constexpr std::string_view edit_text = "🖊 Edit";
inline constexpr std::string_view save_text = "💾 Save";
inline constexpr std::string_view cancel_text = "❌ Cancel";
inline constexpr std::string_view clear_text = "🗑 Clear";

// The captured keys' colour.
inline const ImVec4 captured_keys_color{1.0f, 0.9f, 0.2f, 1.0f};

// Widths of what a row's right part holds, in the current font.
float text_width(std::string_view text);
float button_width(std::string_view text);
// The items side by side, with the style's spacing between them.
float items_width(std::initializer_list<float> widths);

void editor_row(const ActionTexts& texts, float right_width, const std::function<void()>& right);

}  // namespace orvale::controller_ui
