#pragma once

// Live capture of a monitor or a window of a GNOME Wayland session: a Mutter screen cast of it,
// its frames read from PipeWire in shared memory and copied into a SharedCaptureTexture per
// frame size, as the X11 capture hands them on.

#include <expected>
#include <functional>
#include <optional>
#include <stop_token>
#include <string>

#include "desktop/capture.h"

namespace desktop_wayland {

// Called once the stream's PipeWire node is known, before the first frame.
using NodeReport = std::function<void(std::uint32_t node_id)>;

// Captures the monitor the request names (by id), or the window (its handle Mutter's window id,
// 0 the focused window), until `stop` is asked, the receiver is gone or Mutter ends the stream
// (a normal end: a window closed), or something fails: the monitor or window is unknown, Mutter
// or PipeWire goes away, or a buffer does not hold the frame its header describes (the error).
// `display_name` is not read.
std::expected<void, std::string> run_screen_cast_capture(const desktop::CaptureRequest& request,
                                                         std::stop_token stop,
                                                         const desktop::FrameReceiver& receive,
                                                         const NodeReport& report_node = {});

}  // namespace desktop_wayland
