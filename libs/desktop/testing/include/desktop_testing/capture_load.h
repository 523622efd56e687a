#pragma once

// Load and measurement for the capture benchmarks: a root window that changes every frame, and
// a capture's processor time per delivered frame.

#include <chrono>
#include <functional>
#include <stop_token>
#include <string>
#include <thread>

#include "desktop/capture.h"

namespace desktop::testing {

// Repaints the whole root of the display every 16 ms, alternating red and blue, until stopped.
std::jthread alternate_root_colours(const std::string& display_name);

// A capture run until its stop, handing each frame to the receiver.
using CaptureRun = std::function<void(std::stop_token, const FrameReceiver&)>;

// The capturing thread's processor time over `duration` after `warm_up`, per delivered frame
// (0 without frames).
double capture_cpu_ms_per_frame(const CaptureRun& run, std::chrono::nanoseconds warm_up,
                                std::chrono::nanoseconds duration);

}  // namespace desktop::testing
