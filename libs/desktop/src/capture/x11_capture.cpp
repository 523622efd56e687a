/*
 * Copies a monitor or a window into shared memory on the calling thread until told to stop.
 * run_capture opens the connection, checks the extensions and gives a Source to Capture, whose
 * loop drains the queued events, lets them mark the frame dirty, fetches it once the interval
 * allows and then has the CursorTracker report. The Source says which drawable and area to read
 * and turns X events into changes of that area. Frames of one size are written over each other in
 * the same texture. All X calls go through one Display and stay on this thread.
 */
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XInput2.h>
#include <X11/extensions/XShm.h>
#include <X11/extensions/Xcomposite.h>
#include <X11/extensions/Xdamage.h>
#include <X11/extensions/Xfixes.h>
#include <X11/extensions/Xrandr.h>

#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <optional>
#include <utility>

#include <fmt/format.h>

#include "desktop/capture.h"
#include "desktop/monitors.h"
#include "x11/error_trap.h"

namespace desktop {

// 60 gives 16,666,666 ns, the fraction dropped; 0 is replaced before it could divide.
std::chrono::nanoseconds frame_interval(std::uint32_t fps) {
  return std::chrono::nanoseconds(std::chrono::seconds(1)) / (fps == 0 ? 60 : fps);
}

namespace {

using Clock = std::chrono::steady_clock;
using Failure = std::unexpected<std::string>;

// A region of a drawable.
struct Area {
  // In the drawable's coordinates: a monitor's place on the root, or the border width for a
  // window's pixmap.
  int x = 0;
  int y = 0;
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  bool operator==(const Area&) const = default;
};

// An XImage over a texture's segment, attached to the server while it lives.
class AttachedFrame {
 public:
  // An early return destroys the half-built frame: attached_ is still false then, so the
  // destructor skips the detach and frees just the image, if there is one.
  static std::expected<std::unique_ptr<AttachedFrame>, std::string> attach(
      Display* display, Visual* visual, int depth, std::shared_ptr<SharedCaptureTexture> texture) {
    std::unique_ptr<AttachedFrame> frame(new AttachedFrame(display, std::move(texture)));
    frame->info_.shmid = frame->texture_->segment_id();
    frame->info_.shmaddr = reinterpret_cast<char*>(frame->texture_->address());
    frame->info_.readOnly = False;
    frame->image_ = XShmCreateImage(display, visual, static_cast<unsigned>(depth), ZPixmap,
                                    frame->info_.shmaddr, &frame->info_, frame->texture_->width(),
                                    frame->texture_->height());
    if (frame->image_ == nullptr) return Failure("XShmCreateImage failed");
    // The texture promises tightly packed rows of four bytes a pixel, 7680 bytes for a width of
    // 1920. An image laid out otherwise would have the server write rows where readers of the
    // texture do not look for them.
    if (frame->image_->bits_per_pixel != 32 ||
        static_cast<std::size_t>(frame->image_->bytes_per_line) != frame->texture_->row_bytes()) {
      return Failure(fmt::format("frames of depth {} ({} bits a pixel) cannot be captured", depth,
                                 frame->image_->bits_per_pixel));
    }
    x11::ErrorTrap trap(display);
    XShmAttach(display, &frame->info_);
    // XShmAttach only queues the request. The sync waits for the server's verdict, so the name is
    // removed below after the server holds its own mapping; removed earlier, the segment could
    // vanish before the server finds it by its id.
    if (!trap.sync()) return Failure("XShmAttach failed");
    frame->attached_ = true;
    frame->texture_->remove_name();
    return frame;
  }

  ~AttachedFrame() {
    // Runs before texture_ is released, so the server has let go of the segment by the time this
    // object gives up its share of the mapping.
    if (attached_) {
      x11::ErrorTrap trap(display_);
      XShmDetach(display_, &info_);
      trap.sync();
    }
    if (image_ != nullptr) {
      image_->data = nullptr;  // the segment is not Xlib's to free
      XDestroyImage(image_);
    }
  }
  AttachedFrame(const AttachedFrame&) = delete;
  AttachedFrame& operator=(const AttachedFrame&) = delete;

  XImage* image() const { return image_; }
  const std::shared_ptr<SharedCaptureTexture>& texture() const { return texture_; }

 private:
  AttachedFrame(Display* display, std::shared_ptr<SharedCaptureTexture> texture)
      : display_(display), texture_(std::move(texture)) {}

  Display* display_;
  std::shared_ptr<SharedCaptureTexture> texture_;
  // The XImage keeps a pointer to this structure, so it must not move while the image lives;
  // frames are therefore held by unique_ptr and cannot be copied.
  XShmSegmentInfo info_{};
  XImage* image_ = nullptr;
  bool attached_ = false;
};

// The server hands out event numbers at run time: an event type is one of these bases plus the
// extension's own constant. The three flags tell of extensions the capture can do without.
struct Extensions {
  int damage_event = 0;
  int fixes_event = 0;
  int randr_event = 0;
  int input_opcode = 0;  // XInput 2's, for pointer motion
  bool damage = false;
  bool fixes = false;
  bool input2 = false;
};

// MIT-SHM is required in both cases, Composite 0.2 for a window and RandR for a monitor. Damage,
// XFixes and XInput 2 are merely noted; without them the capture runs with less. For a window
// randr_event stays 0.
std::expected<Extensions, std::string> query_extensions(Display* display, bool window) {
  if (!XShmQueryExtension(display)) return Failure("the X server has no MIT-SHM");
  Extensions found;
  int error_base = 0;
  found.damage = XDamageQueryExtension(display, &found.damage_event, &error_base);
  found.fixes = XFixesQueryExtension(display, &found.fixes_event, &error_base);
  int input_event = 0;
  if (XQueryExtension(display, "XInputExtension", &found.input_opcode, &input_event, &error_base)) {
    // The version goes in as the one wanted and comes back as the one the server offers, so a
    // server with 2.1 still passes.
    int major = 2;
    int minor = 2;
    found.input2 = XIQueryVersion(display, &major, &minor) == Success &&
                   (major > 2 || (major == 2 && minor >= 1));
  }
  if (window) {
    int major = 0;
    int minor = 2;
    int composite_event = 0;
    if (!XCompositeQueryExtension(display, &composite_event, &error_base) ||
        !XCompositeQueryVersion(display, &major, &minor) || (major == 0 && minor < 2)) {
      return Failure("the X server has no Composite 0.2");
    }
  } else if (!XRRQueryExtension(display, &found.randr_event, &error_base)) {
    return Failure("the X server has no RandR");
  }
  return found;
}

// Areas that only touch do not overlap: damage from x 1900 with width 20 ends at 1920 and leaves a
// monitor that starts at 1920 alone. The sizes are cast to int because mixing them unsigned with a
// negative position would wrap.
bool overlaps(const XRectangle& damaged, const Area& area) {
  return damaged.x < area.x + static_cast<int>(area.width) &&
         area.x < damaged.x + static_cast<int>(damaged.width) &&
         damaged.y < area.y + static_cast<int>(area.height) &&
         area.y < damaged.y + static_cast<int>(damaged.height);
}

// The pointer relative to a window's origin; none while it is on another screen.
std::optional<std::pair<int, int>> pointer_in(Display* display, Window window) {
  Window root = 0;
  Window child = 0;
  int root_x = 0;
  int root_y = 0;
  int x = 0;
  int y = 0;
  unsigned mask = 0;
  if (!XQueryPointer(display, window, &root, &child, &root_x, &root_y, &x, &y, &mask)) {
    return std::nullopt;
  }
  return std::pair{x, y};
}

// What is captured: the root at a monitor's area, or a window's composite pixmap.
class Source {
 public:
  virtual ~Source() = default;
  // 0 while there is nothing to read, as for a window without a named pixmap; capture_frame then
  // takes no frame.
  virtual Drawable drawable() const = 0;
  virtual Area area() const = 0;
  virtual Visual* visual() const = 0;
  virtual int depth() const = 0;
  // Where the pointer is in frame pixels, or none.
  virtual std::optional<std::pair<int, int>> pointer() const = 0;
  // Takes an event meant for the source; false once the source is gone.
  virtual bool handle(XEvent& event) = 0;
  // The source's area was read again since the last call.
  bool take_changed() { return std::exchange(changed_, false); }

 protected:
  // Also set while a source is opened, so the first pass over the events already finds a change.
  bool changed_ = false;
};

// Follows a monitor by its id rather than its place: the layout may move or resize it, and each
// RandR event has the monitors listed again to find where it is now.
class MonitorArea final : public Source {
 public:
  static std::expected<std::unique_ptr<MonitorArea>, std::string> open(
      std::shared_ptr<X11Connection> connection, std::uint32_t monitor_id, int randr_event) {
    auto monitors = make_xrandr_monitor_source(connection);
    if (!monitors) return Failure(monitors.error());
    std::unique_ptr<MonitorArea> source(
        new MonitorArea(connection->display(), std::move(*monitors), monitor_id, randr_event));
    // Two ways to fail: an error when the listing itself fails, false when it works but does not
    // hold the id.
    auto present = source->read_area();
    if (!present) return Failure(present.error());
    if (!*present) return Failure(fmt::format("no monitor has the id {}", monitor_id));
    XRRSelectInput(source->display_, source->root_,
                   RRScreenChangeNotifyMask | RRCrtcChangeNotifyMask | RROutputChangeNotifyMask |
                       RRResourceChangeNotifyMask);
    return source;
  }

  Drawable drawable() const override { return root_; }
  Area area() const override { return area_; }
  Visual* visual() const override { return DefaultVisual(display_, DefaultScreen(display_)); }
  int depth() const override { return DefaultDepth(display_, DefaultScreen(display_)); }
  std::optional<std::pair<int, int>> pointer() const override {
    auto at = pointer_in(display_, root_);
    if (!at) return std::nullopt;
    // Root (2000, 50) is (80, 50) on a monitor at (1920, 0). The result may be negative or past
    // the area; CursorTracker::report sorts that out.
    return std::pair{at->first - area_.x, at->second - area_.y};
  }
  bool handle(XEvent& event) override {
    if (event.type != randr_event_ + RRScreenChangeNotify &&
        event.type != randr_event_ + RRNotify) {
      return true;
    }
    // Xlib keeps its own record of the screen's size, which is brought up to date here before the
    // monitors are read again.
    XRRUpdateConfiguration(&event);
    auto read = read_area();
    return read && *read;  // a monitor that went away ends the capture
  }

 private:
  MonitorArea(Display* display, std::unique_ptr<desktop::MonitorSource> monitors, std::uint32_t id,
              int randr_event)
      : display_(display),
        root_(DefaultRootWindow(display)),
        monitors_(std::move(monitors)),
        id_(id),
        randr_event_(randr_event) {}

  // Whether the monitor is still there.
  std::expected<bool, std::string> read_area() {
    auto listed = monitors_->list_monitors();
    if (!listed) return Failure(listed.error());
    auto found = std::ranges::find(*listed, id_, &MonitorInfo::id);
    if (found == listed->end()) return false;
    Area area{found->x, found->y, found->width, found->height};
    // RandR also reports changes that leave this monitor where it was; those must not cost a
    // frame.
    if (area != area_) {
      area_ = area;
      changed_ = true;
    }
    return true;
  }

  Display* display_;
  Window root_;
  std::unique_ptr<desktop::MonitorSource> monitors_;
  std::uint32_t id_;
  int randr_event_;
  Area area_;
};

// Redirection makes the server keep the window's contents in a pixmap off the screen, so they can
// be read while other windows cover it. In automatic mode the server still paints the window on
// the screen itself.
class WindowPixmap final : public Source {
 public:
  static std::expected<std::unique_ptr<WindowPixmap>, std::string> open(Display* display,
                                                                        Window window) {
    std::unique_ptr<WindowPixmap> source(new WindowPixmap(display, window));
    x11::ErrorTrap trap(display);
    XWindowAttributes attributes{};
    if (!XGetWindowAttributes(display, window, &attributes) || !trap.sync()) {
      return Failure(fmt::format("the window {:#x} does not exist", window));
    }
    source->visual_ = attributes.visual;
    source->depth_ = attributes.depth;
    // Brings the destroy, configure, map and unmap events that handle acts on.
    XSelectInput(display, window, StructureNotifyMask);
    // Must come before a pixmap is named, which the server refuses for a window that is not
    // redirected.
    XCompositeRedirectWindow(display, window, CompositeRedirectAutomatic);
    if (!trap.sync()) return Failure(fmt::format("the window {:#x} cannot be redirected", window));
    // Set before resize, since rename does nothing for a window that is not viewable. An unmapped
    // window opens without a pixmap and yields no frame until it is mapped.
    source->viewable_ = attributes.map_state == IsViewable;
    source->resize(attributes.width, attributes.height, attributes.border_width);
    if (trap.failed()) return Failure(fmt::format("the window {:#x} has no pixmap", window));
    return source;
  }

  // Also runs when open gave up early; a request the server then refuses, such as undoing a
  // redirection that was never made, ends in the trap.
  ~WindowPixmap() override {
    x11::ErrorTrap trap(display_);
    if (pixmap_ != 0) XFreePixmap(display_, pixmap_);
    XCompositeUnredirectWindow(display_, window_, CompositeRedirectAutomatic);
    trap.sync();
  }

  Drawable drawable() const override { return pixmap_; }
  Area area() const override {
    // A window of 800x600 with a border of 2 has a pixmap of 804x604, and its frames are read from
    // (2, 2). Without a pixmap the area is empty.
    return pixmap_ == 0 ? Area{} : Area{border_, border_, width_, height_};
  }
  Visual* visual() const override { return visual_; }
  int depth() const override { return depth_; }
  std::optional<std::pair<int, int>> pointer() const override {
    // No offset is needed: X measures from inside the border, where the frame starts too.
    return pointer_in(display_, window_);
  }
  bool handle(XEvent& event) override {
    switch (event.type) {
      case DestroyNotify:
        return event.xdestroywindow.window != window_;
      case ConfigureNotify:
        // A plain move arrives as a ConfigureNotify as well; resize returns early when size and
        // border are the same.
        if (event.xconfigure.window == window_) {
          resize(event.xconfigure.width, event.xconfigure.height, event.xconfigure.border_width);
        }
        return true;
      case MapNotify:
        if (event.xmap.window == window_) {
          // Mapping gives the window a new pixmap even at the same size, so it is named again
          // without a comparison.
          viewable_ = true;
          rename();
        }
        return true;
      case UnmapNotify:
        // The pixmap named earlier is kept, so reads go on from it until the window is mapped
        // again.
        if (event.xunmap.window == window_) viewable_ = false;
        return true;
      default:
        return true;
    }
  }

 private:
  WindowPixmap(Display* display, Window window) : display_(display), window_(window) {}

  // The pixmap holds the border too; frames are the window's inside.
  void resize(int width, int height, int border) {
    const auto inner_width = static_cast<std::uint32_t>(std::max(width, 0));
    const auto inner_height = static_cast<std::uint32_t>(std::max(height, 0));
    // With no pixmap the size does not matter: a naming that failed is tried again at the next
    // configure event.
    if (pixmap_ != 0 && inner_width == width_ && inner_height == height_ && border == border_) {
      return;
    }
    width_ = inner_width;
    height_ = inner_height;
    border_ = border;
    rename();
  }

  // The redirected window's contents are in a new pixmap after each resize.
  void rename() {
    if (!viewable_) return;
    x11::ErrorTrap trap(display_);
    // A named pixmap lives until its name is freed, so each old one has to go or its memory would
    // pile up in the server.
    if (pixmap_ != 0) XFreePixmap(display_, pixmap_);
    pixmap_ = XCompositeNameWindowPixmap(display_, window_);
    // With 0 the area is empty and frames are skipped, instead of requests going to a pixmap that
    // does not exist.
    if (!trap.sync()) pixmap_ = 0;
    changed_ = true;
  }

  Display* display_;
  Window window_;
  Visual* visual_ = nullptr;
  int depth_ = 0;
  Pixmap pixmap_ = 0;
  std::uint32_t width_ = 0;
  std::uint32_t height_ = 0;
  int border_ = 0;
  bool viewable_ = false;
};

// Wakes a poll when a stop is asked.
class StopWake {
 public:
  // fd_ has to be declared before on_stop_: when the stop was already asked, the callback runs
  // inside this constructor and writes to the descriptor. The count is not read back, so once a
  // stop is asked every later poll returns at once.
  explicit StopWake(std::stop_token stop)
      : fd_(eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)), on_stop_(std::move(stop), [this] {
          const std::uint64_t one = 1;
          if (fd_ >= 0) (void)!write(fd_, &one, sizeof one);
        }) {}
  ~StopWake() {
    if (fd_ >= 0) close(fd_);
  }
  StopWake(const StopWake&) = delete;
  StopWake& operator=(const StopWake&) = delete;

  int fd() const { return fd_; }

 private:
  int fd_;
  std::stop_callback<std::function<void()>> on_stop_;
};

// The cursor's picture, read again when XFixes reports a new one, and its place, read again after
// the pointer moved; both reported when they changed.
class CursorTracker {
 public:
  // Does nothing unless the cursor is wanted, a receiver is given and XFixes is there. An
  // input_opcode_ of 0 means that pointer motion is not followed.
  CursorTracker(Display* display, const Extensions& extensions, const CursorReceiver& receiver,
                bool wanted)
      : display_(display),
        receiver_(receiver),
        enabled_(wanted && receiver && extensions.fixes),
        input_opcode_(extensions.input2 ? extensions.input_opcode : 0) {
    if (!enabled_) return;
    const Window root = DefaultRootWindow(display_);
    // Selected before the first image is read, so a change in between still arrives as an event.
    XFixesSelectCursorInput(display_, root, XFixesDisplayCursorNotifyMask);
    if (input_opcode_ != 0) {
      // Raw motion comes from every device wherever the pointer is; plain motion on the root
      // also brings warps over it.
      std::array<unsigned char, XIMaskLen(XI_LASTEVENT)> bits{};
      XISetMask(bits.data(), XI_RawMotion);
      XISetMask(bits.data(), XI_Motion);
      XIEventMask mask{XIAllMasterDevices, static_cast<int>(bits.size()), bits.data()};
      XISelectEvents(display_, root, &mask, 1);
    }
    // Sets both flags, which makes the first report due at once.
    read_image();
  }

  bool enabled() const { return enabled_; }
  bool due() const { return enabled_ && (image_changed_ || moved_); }

  // Takes a cursor or pointer event; false when it is neither.
  bool handle(const XEvent& event, const Extensions& extensions) {
    if (!enabled_) return false;
    if (event.type == extensions.fixes_event + XFixesCursorNotify) {
      read_image();
      return true;
    }
    // Extension events share the type GenericEvent and are told apart by the opcode. The event's
    // data is not fetched: it is enough that the pointer moved, and however many motions arrive
    // between two reports, the place is queried once.
    if (input_opcode_ != 0 && event.type == GenericEvent &&
        event.xcookie.extension == input_opcode_) {
      moved_ = true;
      return true;
    }
    return false;
  }
  // The pointer is to be read again (the captured area moved, or a frame shows a new state).
  void mark_moved() { moved_ = enabled_; }

  void report(const Source& source) {
    if (!due()) return;
    if (moved_) {
      const Area area = source.area();
      const auto pointer = source.pointer();
      place_.reset();
      // A frame 800 wide takes x from 0 to 799; outside the area the place stays empty.
      if (pointer && pointer->first >= 0 && pointer->second >= 0 &&
          pointer->first < static_cast<std::int64_t>(area.width) &&
          pointer->second < static_cast<std::int64_t>(area.height)) {
        place_ = CursorPlace{pointer->first, pointer->second, area.width, area.height};
      }
    }
    // Motion alone is no change: a pointer that is back at its place, or that moved about outside
    // the area, is not reported.
    const bool changed = image_changed_ || place_ != reported_place_;
    moved_ = false;
    image_changed_ = false;
    if (!changed) return;
    reported_place_ = place_;
    // The image goes along with every report; a new picture is told by a new pointer, as
    // read_image makes a fresh object each time.
    receiver_({image_, place_});
  }

 private:
  void read_image() {
    XFixesCursorImage* read = XFixesGetCursorImage(display_);
    // The previous picture stays in use when the server gives none.
    if (read == nullptr) return;
    auto image = std::make_shared<CursorImage>();
    image->width = read->width;
    image->height = read->height;
    image->hot_x = read->xhot;
    image->hot_y = read->yhot;
    // Xlib hands the 32-bit texels over as longs.
    image->argb.assign(read->pixels, read->pixels + std::size_t{read->width} * read->height);
    XFree(read);
    image_ = std::move(image);
    image_changed_ = true;
    moved_ = true;
  }

  Display* display_;
  // Held by reference: the receiver must outlive the tracker, as run_capture's parameter does.
  const CursorReceiver& receiver_;
  bool enabled_;
  int input_opcode_;
  std::shared_ptr<const CursorImage> image_;
  std::optional<CursorPlace> place_;
  std::optional<CursorPlace> reported_place_;
  bool image_changed_ = false;
  bool moved_ = false;
};

// Decides when a frame is taken. Events set dirty_ and the interval sets the earliest moment; both
// must agree before the server is asked for pixels.
class Capture {
 public:
  Capture(std::shared_ptr<X11Connection> connection, Extensions extensions,
          std::unique_ptr<Source> source, const CaptureRequest& request,
          const CursorReceiver& cursor)
      : connection_(std::move(connection)),
        display_(connection_->display()),
        extensions_(extensions),
        source_(std::move(source)),
        cursor_(display_, extensions, cursor, request.show_cursor),
        window_(request.target.kind == CaptureTargetKind::Window
                    ? static_cast<Window>(request.target.handle)
                    : 0) {
    // Without Damage nothing tells of changes, so due stays true and a frame is taken every
    // interval.
    if (!extensions_.damage) return;
    if (window_ != 0) {
      // Reports once when the damage turns from empty to not empty. The next report needs the
      // damage to be taken away first, which repair does for each frame.
      damage_ = XDamageCreate(display_, window_, XDamageReportNonEmpty);
      return;
    }
    // Each growth of the root's damage is reported, so that damage elsewhere on the root, which
    // stays in the region, is told apart from damage in the monitor's area.
    damage_ = XDamageCreate(display_, DefaultRootWindow(display_), XDamageReportDeltaRectangles);
    if (extensions_.fixes) repaired_ = XFixesCreateRegion(display_, nullptr, 0);
  }

  ~Capture() {
    frame_.reset();
    // A destroyed window takes its damage object along, so the requests below may fail.
    x11::ErrorTrap trap(display_);
    if (damage_ != 0) XDamageDestroy(display_, damage_);
    if (repaired_ != 0) XFixesDestroyRegion(display_, repaired_);
    trap.sync();
  }

  // Waits on the connection while nothing is to be done; a frame or a cursor report waits for
  // the frame interval since the last one.
  std::expected<void, std::string> run(std::stop_token stop, std::chrono::nanoseconds interval,
                                       const FrameReceiver& receive,
                                       const std::atomic<bool>& lost) {
    StopWake wake(stop);
    if (wake.fd() < 0) return Failure("the capture's stop cannot be waited for");
    // The first frame is due at once.
    Clock::time_point next = Clock::now();
    bool readable = false;
    while (!stop.stop_requested()) {
      x11::ErrorTrap trap(display_);
      // The one place where the loop itself reads the socket, and only after a wait found or
      // assumed something there; this call does not block.
      if (readable) XEventsQueued(display_, QueuedAfterReading);
      if (lost) return Failure("the connection to the X server was lost");
      if (!handle_queued_events()) return {};
      const Clock::time_point now = Clock::now();
      if (due() && now >= next) {
        auto captured = capture_frame(receive);
        if (!captured) {
          // The window may be destroyed before its DestroyNotify has been read, and requests then
          // fail. That is a normal end, not an error.
          if (window_gone()) return {};
          return Failure(captured.error());
        }
        if (!*captured) return {};
        cursor_.report(*source_);
        // Keeps the rhythm when slightly late and drops it when a whole interval behind. With 20
        // ms and next at 100, a frame at 105 sets 120, while one at 130 sets 150 rather than
        // rushing to catch up.
        next = now - next >= interval ? now + interval : next + interval;
      }
      // No flush: every request above is followed by one that waits for its reply, so Xlib
      // holds nothing unsent (XFlush would read the connection again, twice).
      if (lost) return Failure("the connection to the X server was lost");
      // No round trip of its own: a failure comes back before the replies the frame waited for,
      // or while the next events are read.
      if (trap.failed()) {
        if (window_gone()) return {};
        return Failure(fmt::format("an X request of the capture failed (error {})",
                                   static_cast<int>(*trap.error_code())));
      }
      // Waiting for replies may have brought events into Xlib's queue. Poll sees just the socket,
      // so going to sleep now could leave them unhandled for as long as the server stays quiet.
      if (XEventsQueued(display_, QueuedAlready) > 0) {
        readable = false;
        continue;
      }
      // With work pending the wait ends at the next frame time; otherwise it lasts until the
      // server sends something or a stop is asked.
      auto woken = wait(wake, due() ? std::optional(next) : std::nullopt);
      if (!woken) return Failure(woken.error());
      readable = *woken;
    }
    return {};
  }

 private:
  bool due() const { return dirty_ || !extensions_.damage || cursor_.due(); }

  // Until the stop, the deadline (waiting on nothing else: what comes in meanwhile is read then)
  // or, without one, the connection; true when the connection has something to read.
  std::expected<bool, std::string> wait(const StopWake& wake,
                                        std::optional<Clock::time_point> deadline) {
    std::array<pollfd, 2> fds{pollfd{wake.fd(), POLLIN, 0},
                              pollfd{ConnectionNumber(display_), POLLIN, 0}};
    int timeout = -1;
    if (deadline) {
      // Rounded up: 0.4 ms left waits 1 ms, where rounding down to 0 would spin until the
      // deadline.
      const auto left = std::chrono::ceil<std::chrono::milliseconds>(*deadline - Clock::now());
      if (left.count() <= 0) return true;
      timeout = static_cast<int>(left.count());
    }
    const nfds_t count = deadline ? 1 : 2;
    const int ready = poll(fds.data(), count, timeout);
    // A signal counts as waking up: the loop goes round and waits again.
    if (ready < 0 && errno != EINTR) return Failure("waiting on the X connection failed");
    // Any event on the connection counts, a hang-up included, so the next read notices a lost
    // server.
    return deadline ? true : fds[1].revents != 0;
  }

  // False once the source is gone.
  bool handle_queued_events() {
    // Counts what Xlib already holds, so XNextEvent has an event ready and does not block.
    while (XEventsQueued(display_, QueuedAlready) > 0) {
      XEvent event;
      XNextEvent(display_, &event);
      if (extensions_.damage && event.type == extensions_.damage_event + XDamageNotify) {
        // A window's damage object covers that window alone, so each report counts; the root's
        // also covers the other monitors.
        if (window_ != 0 ||
            overlaps(reinterpret_cast<const XDamageNotifyEvent&>(event).area, source_->area())) {
          dirty_ = true;
        }
      } else if (cursor_.handle(event, extensions_)) {
      } else if (!source_->handle(event)) {
        return false;
      }
    }
    // Checked after the whole queue, so several resizes in one batch cost a single frame.
    if (source_->take_changed()) {
      dirty_ = true;
      cursor_.mark_moved();
    }
    return true;
  }

  // False once the receiver is gone.
  std::expected<bool, std::string> capture_frame(const FrameReceiver& receive) {
    // Just the cursor is due: the caller goes on to report it without a frame.
    if (!dirty_ && extensions_.damage) return true;
    const Area area = source_->area();
    // dirty_ stays set, so this is tried again every interval until there is something to read.
    if (area.width == 0 || area.height == 0 || source_->drawable() == 0) return true;
    if (!frame_ || frame_->texture()->width() != area.width ||
        frame_->texture()->height() != area.height) {
      // Detaches the old segment before the new one is made. A receiver that still holds the old
      // texture keeps its memory mapped.
      frame_.reset();
      auto texture = SharedCaptureTexture::create(area.width, area.height);
      if (!texture) return Failure(texture.error());
      auto attached =
          AttachedFrame::attach(display_, source_->visual(), source_->depth(), std::move(*texture));
      if (!attached) return Failure(attached.error());
      frame_ = std::move(*attached);
    }
    // The damage is taken away before the pixels are read. A change that comes in between is then
    // reported anew and costs one more frame; the other way round it would be wiped out unseen.
    if (dirty_) repair(area);
    dirty_ = false;
    // Waits for the server's reply, which comes after the pixels are in the segment.
    if (!XShmGetImage(display_, source_->drawable(), frame_->image(), area.x, area.y, AllPlanes)) {
      return Failure("XShmGetImage failed");
    }
    const auto& texture = frame_->texture();
    // A dropped frame is not sent again; the next one follows with the next change.
    return receive({texture, area.width, area.height}) != FrameHandOff::receiver_gone;
  }

  // The captured area's damage is taken away; a window's whole damage, or the whole root's
  // when the area cannot be named.
  void repair(const Area& area) {
    if (damage_ == 0) return;
    if (repaired_ == 0) {
      // No region to name, so all damage goes, also that outside the monitor.
      XDamageSubtract(display_, damage_, 0, 0);
      return;
    }
    // The region is set again only when the area moved: a request less a frame.
    if (repaired_area_ != area) {
      XRectangle rectangle{static_cast<short>(area.x), static_cast<short>(area.y),
                           static_cast<unsigned short>(area.width),
                           static_cast<unsigned short>(area.height)};
      XFixesSetRegion(display_, repaired_, &rectangle, 1);
      repaired_area_ = area;
    }
    XDamageSubtract(display_, damage_, repaired_, 0);
  }

  // Asks the server rather than the queued events; false for a monitor, whose end shows in
  // MonitorArea::handle.
  bool window_gone() const {
    if (window_ == 0) return false;
    x11::ErrorTrap trap(display_);
    XWindowAttributes attributes{};
    return !XGetWindowAttributes(display_, window_, &attributes) || !trap.sync();
  }

  // Declared first and so destroyed last: the frame and the source still send requests in their
  // destructors.
  std::shared_ptr<X11Connection> connection_;
  Display* display_;
  Extensions extensions_;
  std::unique_ptr<Source> source_;
  CursorTracker cursor_;
  Window window_;
  Damage damage_ = 0;
  XserverRegion repaired_ = 0;         // the monitor's area, taken from the root's damage
  std::optional<Area> repaired_area_;  // what repaired_ holds
  // The first frame is taken without waiting for damage.
  bool dirty_ = true;
  std::unique_ptr<AttachedFrame> frame_;
};

}  // namespace

std::expected<void, std::string> run_capture(const CaptureRequest& request, std::stop_token stop,
                                             const FrameReceiver& receive,
                                             const CursorReceiver& cursor) {
  auto connection = X11Connection::open(request.display_name);
  if (!connection) return Failure(connection.error());
  Display* display = (*connection)->display();
  // A lost server ends this capture, not the process: Xlib's default would exit.
  std::atomic<bool> lost{false};
  // Xlib calls this handler in place of exiting and then returns to its caller, so the run loop
  // has to look at the flag itself before it relies on what the calls gave back.
  XSetIOErrorExitHandler(
      display, [](Display*, void* flag) { static_cast<std::atomic<bool>*>(flag)->store(true); },
      &lost);
  const bool window = request.target.kind == CaptureTargetKind::Window;
  auto extensions = query_extensions(display, window);
  if (!extensions) return Failure(extensions.error());
  std::unique_ptr<Source> source;
  if (window) {
    auto opened = WindowPixmap::open(display, static_cast<Window>(request.target.handle));
    if (!opened) return Failure(opened.error());
    source = std::move(*opened);
  } else {
    auto opened = MonitorArea::open(*connection, request.target.id, extensions->randr_event);
    if (!opened) return Failure(opened.error());
    source = std::move(*opened);
  }
  // The requests of Capture's constructor have no replies of their own, so a refusal shows up only
  // at this sync.
  x11::ErrorTrap trap(display);
  Capture capture(*connection, *extensions, std::move(source), request, cursor);
  if (!trap.sync()) return Failure("the capture's damage and cursor tracking cannot be set up");
  return capture.run(stop, frame_interval(request.fps), receive, lost);
}

}  // namespace desktop
