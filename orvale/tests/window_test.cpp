// The windowed engine under Xvfb: its window appears and stays, with paced frames, until
// SIGTERM or a close request of the window ends the engine in order.

#include <gtest/gtest.h>
// After gtest: Xlib's macros (None, Bool) would rename what gtest declares.
#include <X11/Xlib.h>

#include <csignal>
#include <functional>
#include <initializer_list>
#include <memory>
#include <string_view>
#include <thread>

#include "platform_testing/child_process.h"
#include "platform_testing/temp_dir.h"

namespace orvale::testing {
namespace {

using namespace std::chrono_literals;
using platform::testing::ChildProcess;

// A window with this title anywhere under `window`; 0 when there is none.
Window find_window_titled(Display* display, Window window, const std::string& title) {
  char* name = nullptr;
  if (XFetchName(display, window, &name) && name) {
    const bool match = title == name;
    XFree(name);
    if (match) return window;
  }
  Window root = 0;
  Window parent = 0;
  Window* children = nullptr;
  unsigned int count = 0;
  if (!XQueryTree(display, window, &root, &parent, &children, &count)) return 0;
  Window found = 0;
  for (unsigned int i = 0; i < count && found == 0; ++i)
    found = find_window_titled(display, children[i], title);
  if (children) XFree(children);
  return found;
}

// What a window manager sends when the user closes the window.
void request_close(Display* display, Window window) {
  XEvent event{};
  event.xclient.type = ClientMessage;
  event.xclient.window = window;
  event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
  event.xclient.format = 32;
  event.xclient.data.l[0] = static_cast<long>(XInternAtom(display, "WM_DELETE_WINDOW", False));
  event.xclient.data.l[1] = CurrentTime;
  XSendEvent(display, window, False, NoEventMask, &event);
  XSync(display, False);
}

void expect_lines_in_order(const std::string& out, std::initializer_list<std::string_view> lines) {
  std::size_t at = 0;
  for (std::string_view line : lines) {
    at = out.find(line, at);
    ASSERT_NE(at, std::string::npos) << line << " in order in:\n" << out;
  }
}

// The engine with a virtual device, running with its window shown.
class WindowedEngine : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(display) << "the x11 tests run on the private Xvfb";
    const Window root = DefaultRootWindow(display.get());
    const auto deadline = std::chrono::steady_clock::now() + 60s;
    while (window == 0 && std::chrono::steady_clock::now() < deadline) {
      ASSERT_FALSE(engine.wait_for_exit(20ms)) << output();
      window = find_window_titled(display.get(), root, "Orvale");
    }
    ASSERT_NE(window, 0u) << output();
  }
  std::string output() const { return engine.standard_output() + engine.standard_error(); }

  const std::unique_ptr<Display, int (*)(Display*)> display{XOpenDisplay(nullptr), XCloseDisplay};
  const platform::testing::TempDir home{"orvale-window-test"};
  ChildProcess engine{ORVALE_PROGRAM,
                      {"--ar-device-type", "virtual"},
                      {{"XDG_CONFIG_HOME", home.path().string()}, {"SPDLOG_LEVEL", std::nullopt}}};
  Window window = 0;
};

TEST_F(WindowedEngine, RunsWithItsWindowUntilSigterm) {
  const std::chrono::milliseconds used = engine.processor_time();
  EXPECT_FALSE(engine.wait_for_exit(2s)) << "the engine keeps running with its window";
  // Frames paced to the display: far from the whole core (or more) that unpaced drawing takes.
  EXPECT_LT(engine.processor_time() - used, 2s);
  ASSERT_TRUE(engine.catches(SIGTERM));

  engine.send_signal(SIGTERM);
  EXPECT_EQ(engine.wait_for_exit(30s), 0) << output();
  expect_lines_in_order(engine.standard_output(),
                        {"Starting Orvale with AR device type: None", "Backends: DX12",
                         "GPU Power Preference: HighPerformance", "DXCompiler: Fxc",
                         "Exit signal received; requesting AppExit", "Preparing orvale for exit",
                         "Shutting down AR bridge"});
}

TEST_F(WindowedEngine, ClosingItsWindowEndsTheEngineInOrder) {
  request_close(display.get(), window);
  EXPECT_EQ(engine.wait_for_exit(30s), 0) << output();
  expect_lines_in_order(engine.standard_output(),
                        {"Preparing orvale for exit", "Shutting down AR bridge"});
  EXPECT_EQ(engine.standard_output().find("Exit signal received"), std::string::npos);
}

}  // namespace
}  // namespace orvale::testing
