#pragma once

// One row of the hotkey and key-binding editors, inside its own group: the action's label over
// its grey description in a column of at least 220 points, and the row's controls aligned to the
// right edge.

#include <functional>
#include <initializer_list>
#include <string_view>

#include <imgui.h>

namespace orvale::controller_ui {

// The captured keys' colour.
inline const ImVec4 captured_keys_color{1.0f, 0.9f, 0.2f, 1.0f};

// Widths of what a row's right part holds, in the current font.
float text_width(std::string_view text);
float button_width(std::string_view text);
// The items side by side, with the style's spacing between them.
float items_width(std::initializer_list<float> widths);

void editor_row(std::string_view label, std::string_view description, float right_width,
                const std::function<void()>& right);

}  // namespace orvale::controller_ui
