#pragma once

// Live capture of a monitor or a window of the X desktop, run on a thread of the caller's with a
// connection of its own. A monitor is read from the root window at the monitor's area (read again
// when RandR reports a change); a window from its composite pixmap (named again after a resize).
// Frames go into a SharedCaptureTexture per frame size through MIT-SHM; XDamage skips frames in
// which nothing changed. The cursor is never in the frames: its XFixes image (read when it
// changes) and its place are reported apart, for the consumer to draw. Between frames the thread
// waits on the X connection. Every request runs under an error trap: a failed request ends this
// capture with an error, never the process.

#include <chrono>
#include <cstdint>
#include <expected>
#include <functional>
#include <memory>
#include <optional>
#include <stop_token>
#include <string>
#include <vector>

#include "desktop/desktop_targets.h"
#include "desktop/shared_capture_texture.h"

namespace desktop {

struct CaptureRequest {
  std::string display_name;  // as in DISPLAY; empty: the environment's
  CaptureTarget target;      // a monitor (by id) or a window (by handle)
  std::uint32_t fps = 0;     // frames a second at most; 0: 60
  bool show_cursor = true;   // the cursor is reported (to a cursor receiver)
};

// One captured frame: the texture now holds it.
struct CaptureFrame {
  std::shared_ptr<SharedCaptureTexture> texture;
  std::uint32_t width = 0;
  std::uint32_t height = 0;
};

enum class FrameHandOff { taken, dropped, receiver_gone };

using FrameReceiver = std::function<FrameHandOff(CaptureFrame)>;

// The cursor's picture as XFixes gives it: premultiplied ARGB texels (B, G, R, A in memory on a
// little-endian machine), rows from the top, and its hot spot.
struct CursorImage {
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  std::int32_t hot_x = 0;
  std::int32_t hot_y = 0;
  std::vector<std::uint32_t> argb;
};

// Where the cursor is in a capture's frames.
struct CursorPlace {
  std::int32_t x = 0;  // the hot spot, in frame pixels
  std::int32_t y = 0;
  std::uint32_t frame_width = 0;
  std::uint32_t frame_height = 0;
  bool operator==(const CursorPlace&) const = default;
};

// The cursor of a capture: a new image only when the cursor's picture changed; no place while
// the hot spot is outside the captured area (on another monitor or beside the window).
struct CursorState {
  std::shared_ptr<const CursorImage> image;
  std::optional<CursorPlace> place;
};

using CursorReceiver = std::function<void(const CursorState&)>;

// The frame interval of a rate (0: 60 a second).
std::chrono::nanoseconds frame_interval(std::uint32_t fps);

// Captures until `stop` is asked, the receiver is gone, the window is destroyed or the monitor
// goes away (all a normal end), or a request fails (the error). A new texture is made for the
// first frame and for each new frame size; frames of one size reuse it. With `show_cursor` and a
// cursor receiver, the cursor is reported at start and whenever its picture or place changed, at
// most at the frame rate; a move alone captures no frame.
std::expected<void, std::string> run_capture(const CaptureRequest& request, std::stop_token stop,
                                             const FrameReceiver& receive,
                                             const CursorReceiver& cursor = {});

}  // namespace desktop
