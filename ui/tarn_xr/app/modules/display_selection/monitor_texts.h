#pragma once

// How a monitor's figures read on the screens that list monitors.

#include <QString>

#include "native_wire/rendering_window.h"

namespace tarn::app {

// The refresh rate as its 32-bit value reads back, shortest first, whole numbers with ".0":
// "59.94", "60.0". Entries that are no display count as 60 Hz.
QString refresh_rate_text(const native::RenderingWindow& window);

// "<width>x<height> @ <rate>Hz", the display chooser's line.
QString monitor_mode_line(const native::RenderingWindow& window);

bool is_primary_display(const native::RenderingWindow& window);

}  // namespace tarn::app
