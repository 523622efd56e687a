#pragma once

// Live capture of a monitor or a window of the X desktop, run on a thread of the caller's with a
// connection of its own. A monitor is read from the root window at the monitor's area (read again
// when RandR reports a change); a window from its composite pixmap (named again after a resize).
// Frames go into a SharedCaptureTexture per frame size through MIT-SHM; XDamage skips frames in
// which nothing changed and the cursor stood still; the XFixes cursor is blended in. Every request
// runs under an error trap: a failed request ends this capture with an error, never the process.

#include <cstdint>
#include <expected>
#include <functional>
#include <memory>
#include <stop_token>
#include <string>

#include "desktop/desktop_targets.h"
#include "desktop/shared_capture_texture.h"

namespace desktop {

struct CaptureRequest {
  std::string display_name;  // as in DISPLAY; empty: the environment's
  CaptureTarget target;      // a monitor (by id) or a window (by handle)
  std::uint32_t fps = 0;     // frames a second at most; 0: 60
  bool show_cursor = true;
};

// One captured frame: the texture now holds it.
struct CaptureFrame {
  std::shared_ptr<SharedCaptureTexture> texture;
  std::uint32_t width = 0;
  std::uint32_t height = 0;
};

enum class FrameHandOff { taken, dropped, receiver_gone };

using FrameReceiver = std::function<FrameHandOff(CaptureFrame)>;

// The frame interval of a rate (0: 60 a second).
std::chrono::nanoseconds frame_interval(std::uint32_t fps);

// Captures until `stop` is asked, the receiver is gone, the window is destroyed or the monitor
// goes away (all a normal end), or a request fails (the error). A new texture is made for the
// first frame and for each new frame size; frames of one size reuse it.
std::expected<void, std::string> run_capture(const CaptureRequest& request, std::stop_token stop,
                                             const FrameReceiver& receive);

}  // namespace desktop
