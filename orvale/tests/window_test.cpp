// The windowed engine under Xvfb: its window appears and stays until SIGTERM ends the engine
// in order.

#include <gtest/gtest.h>
// After gtest: Xlib's macros (None, Bool) would rename what gtest declares.
#include <X11/Xlib.h>

#include <csignal>
#include <functional>
#include <memory>
#include <thread>

#include "platform_testing/child_process.h"
#include "platform_testing/temp_dir.h"

namespace orvale::testing {
namespace {

using namespace std::chrono_literals;
using platform::testing::ChildProcess;

// Whether a window with this title exists anywhere under the root window.
bool has_window_titled(Display* display, Window window, const std::string& title) {
  char* name = nullptr;
  if (XFetchName(display, window, &name) && name) {
    const bool match = title == name;
    XFree(name);
    if (match) return true;
  }
  Window root = 0;
  Window parent = 0;
  Window* children = nullptr;
  unsigned int count = 0;
  if (!XQueryTree(display, window, &root, &parent, &children, &count)) return false;
  bool found = false;
  for (unsigned int i = 0; i < count && !found; ++i)
    found = has_window_titled(display, children[i], title);
  if (children) XFree(children);
  return found;
}

TEST(WindowedEngine, VirtualDeviceOpensItsWindowAndRunsUntilSigterm) {
  const std::unique_ptr<Display, int (*)(Display*)> display(XOpenDisplay(nullptr), XCloseDisplay);
  ASSERT_TRUE(display) << "the x11 tests run on the private Xvfb";
  const platform::testing::TempDir home("orvale-window-test");

  ChildProcess engine(ORVALE_PROGRAM, {"--ar-device-type", "virtual"},
                      {{"XDG_CONFIG_HOME", home.path().string()}, {"SPDLOG_LEVEL", std::nullopt}});
  const Window root = DefaultRootWindow(display.get());
  const auto deadline = std::chrono::steady_clock::now() + 60s;
  bool shown = false;
  while (!shown && std::chrono::steady_clock::now() < deadline) {
    ASSERT_FALSE(engine.wait_for_exit(20ms)) << engine.standard_output() << engine.standard_error();
    shown = has_window_titled(display.get(), root, "Orvale");
  }
  ASSERT_TRUE(shown) << engine.standard_output() << engine.standard_error();
  EXPECT_FALSE(engine.wait_for_exit(1s)) << "the engine keeps running with its window";
  ASSERT_TRUE(engine.catches(SIGTERM));

  engine.send_signal(SIGTERM);
  EXPECT_EQ(engine.wait_for_exit(30s), 0) << engine.standard_output() << engine.standard_error();
  const std::string& out = engine.standard_output();
  std::size_t at = 0;
  for (std::string_view line : {"Starting Orvale with AR device type: None", "Backends: DX12",
                                "GPU Power Preference: HighPerformance", "DXCompiler: Fxc",
                                "Exit signal received; requesting AppExit",
                                "Preparing orvale for exit", "Shutting down AR bridge"}) {
    at = out.find(line, at);
    ASSERT_NE(at, std::string::npos) << line << " in order in:\n" << out;
  }
}

}  // namespace
}  // namespace orvale::testing
