/*
 * Moves the X pointer through the XTest extension. open_xtest_pointer connects to the display and
 * checks for the extension before handing the connection to an XTestPointer, which closes it when
 * destroyed.
 */
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

#include "ar_server_plugins/relative_pointer.h"

namespace orvale::ar_server_plugins {
namespace {

struct DisplayCloser {
  void operator()(Display* display) const { XCloseDisplay(display); }
};

class XTestPointer final : public RelativePointer {
 public:
  explicit XTestPointer(std::unique_ptr<Display, DisplayCloser> display)
      : display_(std::move(display)) {}

  std::expected<void, std::string> move_by(int dx, int dy) override {
    if (!XTestFakeRelativeMotionEvent(display_.get(), dx, dy, CurrentTime))
      return std::unexpected("XTest refused the relative motion");
    // Xlib buffers requests; without the flush the move could sit unsent until later traffic.
    XFlush(display_.get());
    return {};
  }

 private:
  std::unique_ptr<Display, DisplayCloser> display_;
};

}  // namespace

std::expected<std::unique_ptr<RelativePointer>, std::string> open_xtest_pointer() {
  // A null name selects the display in the DISPLAY environment variable. The owner closes the
  // connection on the early return below too.
  std::unique_ptr<Display, DisplayCloser> display(XOpenDisplay(nullptr));
  if (!display) return std::unexpected("Cannot open the X display for the pointer");
  int event_base = 0, error_base = 0, major = 0, minor = 0;
  if (!XTestQueryExtension(display.get(), &event_base, &error_base, &major, &minor))
    return std::unexpected("The X display has no XTest extension");
  return std::make_unique<XTestPointer>(std::move(display));
}

}  // namespace orvale::ar_server_plugins
