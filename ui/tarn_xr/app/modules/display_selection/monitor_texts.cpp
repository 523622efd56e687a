#include "app/modules/display_selection/monitor_texts.h"

#include <fmt/format.h>

#include <algorithm>
#include <cctype>
#include <string>

namespace tarn::app {

namespace {

constexpr float kOtherKindsRate = 60.0F;

}  // namespace

QString refresh_rate_text(const native::RenderingWindow& window) {
  float rate = kOtherKindsRate;
  if (const auto* display =
          std::get_if<native::rendering_window_type::Display>(&window.window_type))
    rate = static_cast<float>(display->refresh_rate);
  // The rate travels as a 32-bit real: its own shortest text, not its widened double's.
  std::string text = fmt::format("{}", rate);
  if (std::all_of(text.begin(), text.end(), [](char c) { return std::isdigit(c) || c == '-'; }))
    text += ".0";
  return QString::fromStdString(text);
}

QString monitor_mode_line(const native::RenderingWindow& window) {
  return QStringLiteral("%1x%2 @ %3Hz")
      .arg(window.width)
      .arg(window.height)
      .arg(refresh_rate_text(window));
}

bool is_primary_display(const native::RenderingWindow& window) {
  const auto* display = std::get_if<native::rendering_window_type::Display>(&window.window_type);
  return display && display->is_primary;
}

}  // namespace tarn::app
