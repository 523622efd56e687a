// gtest first: Xlib's macros (None, Bool) would break its headers.
#include <gtest/gtest.h>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>

#include "desktop/desktop_targets.h"
#include "desktop/windows.h"
#include "desktop_testing/private_x_server.h"
#include "x11_peers.h"

namespace desktop {
namespace {

using testing::ForeignWindow;

// A mapped window of this process on its own connection, as the engine's window would be.
class OwnWindow {
 public:
  OwnWindow(Display* display, const std::string& title) : display_(display) {
    window_ = XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 640, 480, 0, 0, 0);
    XStoreName(display, window_, title.c_str());
    long pid = getpid();
    XChangeProperty(display, window_, XInternAtom(display, "_NET_WM_PID", False), XA_CARDINAL, 32,
                    PropModeReplace, reinterpret_cast<unsigned char*>(&pid), 1);
    XMapWindow(display, window_);
    XSync(display, False);
  }
  ~OwnWindow() {
    XDestroyWindow(display_, window_);
    XSync(display_, False);
  }
  Window window() const { return window_; }

 private:
  Display* display_;
  Window window_;
};

std::shared_ptr<X11Connection> connect(const std::string& display = {}) {
  auto opened = X11Connection::open(display);
  if (!opened) throw std::runtime_error(opened.error());
  return *opened;
}

std::vector<std::string> titles(WindowSource& source) {
  std::vector<std::string> seen;
  for (auto& w : source.list_top_level_windows())
    seen.push_back(w.title);
  return seen;
}

class X11Windows : public ::testing::Test {
 protected:
  X11Windows() : connection_(connect()), source_(make_x11_window_source(connection_)) {}

  std::optional<TopLevelWindow> listed(unsigned long handle) {
    for (auto& w : source_->list_top_level_windows()) {
      if (w.handle == handle) return w;
    }
    return std::nullopt;
  }

  std::shared_ptr<X11Connection> connection_;
  std::unique_ptr<WindowSource> source_;
};

TEST_F(X11Windows, ListAnotherProcessWindowWithItsTitleSizeAndOwner) {
  ForeignWindow foreign({"Zeichnung \xe2\x80\x93 Entwurf"});
  auto window = listed(foreign.window());
  ASSERT_TRUE(window);
  EXPECT_TRUE(window->visible);
  EXPECT_FALSE(window->tool);
  EXPECT_EQ(window->title, "Zeichnung \xe2\x80\x93 Entwurf");
  EXPECT_EQ(window->size, (Dimensions{320, 200}));
  EXPECT_EQ(window->process_id, foreign.pid());
  EXPECT_EQ(source_->window_size(foreign.window()), (Dimensions{320, 200}));
}

TEST_F(X11Windows, FindTheOwnerOfAWindowWithoutAProcessProperty) {
  ForeignWindow foreign({"no pid", "--no-pid"});
  auto window = listed(foreign.window());
  ASSERT_TRUE(window);
  EXPECT_EQ(window->process_id, foreign.pid());
}

TEST_F(X11Windows, TellToolWindowsAndOwnWindowsApart) {
  ForeignWindow tool({"palette", "--tool"});
  OwnWindow own(connection_->display(), "orvale");
  auto tool_window = listed(tool.window());
  auto own_window = listed(own.window());
  ASSERT_TRUE(tool_window && own_window);
  EXPECT_TRUE(tool_window->tool);
  EXPECT_EQ(own_window->process_id, getpid());
  EXPECT_EQ(own_window->title, "orvale");
}

TEST_F(X11Windows, GiveNoSizeForAWindowThatIsGone) {
  unsigned long gone = 0;
  {
    ForeignWindow foreign({"short-lived"});
    gone = foreign.window();
  }
  // The server destroys a client's windows once it has seen the client's connection close,
  // which a loaded machine may delay; the listing can drop the window before it is destroyed.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while ((listed(gone) || source_->window_size(gone)) &&
         std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  ASSERT_FALSE(listed(gone)) << "the ended client's window is still listed";
  EXPECT_EQ(source_->window_size(gone), std::nullopt);
}

TEST_F(X11Windows, BecomeCaptureTargetsOnlyWhenOfAnotherProgram) {
  // Titles of this run alone: other tests may show windows on the same server.
  const std::string run = " " + std::to_string(getpid());
  ForeignWindow foreign({"Spreadsheet" + run});
  ForeignWindow tool({"palette" + run, "--tool"});
  OwnWindow own(connection_->display(), "orvale" + run);
  auto monitors = make_xrandr_monitor_source(connection_);
  ASSERT_TRUE(monitors) << monitors.error();
  auto targets = list_capture_targets(**monitors, *source_);
  auto displays = (*monitors)->list_monitors();
  ASSERT_TRUE(displays);
  ASSERT_GE(targets.size(), displays->size() + 1);
  for (std::size_t i = 0; i < displays->size(); ++i) {
    EXPECT_EQ(targets[i].kind, CaptureTargetKind::Display);
    EXPECT_EQ(targets[i].title, (*displays)[i].device_name);
    EXPECT_EQ(targets[i].id, (*displays)[i].id);
  }
  auto by_title = [&](const std::string& title) {
    return std::ranges::find(targets, title + run, &CaptureTarget::title);
  };
  auto found = by_title("Spreadsheet");
  ASSERT_NE(found, targets.end());
  EXPECT_EQ(found->kind, CaptureTargetKind::Window);
  EXPECT_EQ(found->id, static_cast<std::uint32_t>(foreign.window()));
  EXPECT_EQ(found->width, 320u);
  EXPECT_EQ(by_title("palette"), targets.end());
  EXPECT_EQ(by_title("orvale"), targets.end());
}

// On a private server: a window manager's lists decide the order, front to back.
TEST(X11WindowOrder, FollowsTheWindowManagersStackingOrder) {
  testing::PrivateXServer server("800x600x24");
  ForeignWindow lower({"lower"}, server.display());
  ForeignWindow upper({"upper"}, server.display());
  auto connection = connect(server.display());
  auto source = make_x11_window_source(connection);
  using Titles = std::vector<std::string>;
  EXPECT_EQ(titles(*source), (Titles{"upper", "lower"}));  // no window manager: the root's children

  Display* display = connection->display();
  auto set_list = [&](const char* name, std::vector<unsigned long> windows) {
    std::vector<long> items(windows.begin(), windows.end());
    XChangeProperty(display, DefaultRootWindow(display), XInternAtom(display, name, False),
                    XA_WINDOW, 32, PropModeReplace, reinterpret_cast<unsigned char*>(items.data()),
                    static_cast<int>(items.size()));
    XSync(display, False);
  };
  set_list("_NET_CLIENT_LIST", {upper.window(), lower.window()});
  EXPECT_EQ(titles(*source), (Titles{"lower", "upper"}));
  set_list("_NET_CLIENT_LIST_STACKING", {lower.window(), upper.window()});
  EXPECT_EQ(titles(*source), (Titles{"upper", "lower"}));
  set_list("_NET_CLIENT_LIST_STACKING", {});
  EXPECT_EQ(titles(*source), Titles{});  // a window manager with no clients
}

}  // namespace
}  // namespace desktop
