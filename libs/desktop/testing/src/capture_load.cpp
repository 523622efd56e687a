#include "desktop_testing/capture_load.h"

#include <X11/Xlib.h>
#include <sys/resource.h>

#include <cstdint>
#include <optional>

namespace desktop::testing {
namespace {

std::chrono::microseconds thread_cpu() {
  rusage usage{};
  getrusage(RUSAGE_THREAD, &usage);
  return std::chrono::seconds(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
         std::chrono::microseconds(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec);
}

}  // namespace

std::jthread alternate_root_colours(const std::string& display_name) {
  return std::jthread([display_name](std::stop_token stop) {
    Display* display = XOpenDisplay(display_name.c_str());
    if (display == nullptr) return;
    const Window root = DefaultRootWindow(display);
    for (unsigned long i = 0; !stop.stop_requested(); ++i) {
      XSetWindowBackground(display, root, i % 2 ? 0xff0000 : 0x0000ff);
      XClearWindow(display, root);
      XSync(display, False);
      std::this_thread::sleep_for(std::chrono::milliseconds(16));
    }
    XCloseDisplay(display);
  });
}

double capture_cpu_ms_per_frame(const CaptureRun& run, std::chrono::nanoseconds warm_up,
                                std::chrono::nanoseconds duration) {
  std::uint64_t frames = 0;
  std::chrono::microseconds measured{};
  {
    std::jthread capture([&](std::stop_token stop) {
      const auto started = std::chrono::steady_clock::now();
      std::optional<std::chrono::microseconds> warm;
      std::uint64_t warm_frames = 0;
      run(stop, [&](CaptureFrame) {
        ++frames;
        if (!warm && std::chrono::steady_clock::now() - started >= warm_up) {
          warm = thread_cpu();
          warm_frames = frames;
        }
        return FrameHandOff::taken;
      });
      if (warm) measured = thread_cpu() - *warm;
      frames -= warm_frames;
    });
    std::this_thread::sleep_for(warm_up + duration);
  }
  return frames > 0 ? measured.count() / 1000.0 / static_cast<double>(frames) : 0.0;
}

}  // namespace desktop::testing
