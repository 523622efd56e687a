#include "app/modules/webxr_view/x11_pointer_lock.h"

#include <QCursor>
#include <QGuiApplication>

#include <cstdint>
#include <cstring>

// After Qt's headers: Xlib's macros (Bool, Status, None) would break them.
#include <X11/Xlib.h>
#include <X11/extensions/XInput2.h>

namespace tarn::app {

namespace {

constexpr std::uint8_t kGenericEvent = 35;
constexpr std::size_t kHeaderBytes = 36;  // the wire's 32 and xcb's full sequence

template <class T>
T read_at(const std::uint8_t* bytes, std::size_t offset) {
  T value;
  std::memcpy(&value, bytes + offset, sizeof value);
  return value;
}

class X11PointerLock : public webxr::WebxrPointerLockSession, public QAbstractNativeEventFilter {
 public:
  X11PointerLock(Display* display, int opcode, QPoint centre,
                 std::function<void(double, double)> moved)
      : display_(display), opcode_(opcode), centre_(centre), moved_(std::move(moved)) {
    root_ = DefaultRootWindow(display_);
    select(true);
    QGuiApplication::setOverrideCursor(QCursor(Qt::BlankCursor));
    qGuiApp->installNativeEventFilter(this);
    warp();
  }
  ~X11PointerLock() override {
    qGuiApp->removeNativeEventFilter(this);
    QGuiApplication::restoreOverrideCursor();
    select(false);
  }

  bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override {
    if (type != "xcb_generic_event_t") return false;
    if (auto motion = raw_motion_of(message, opcode_)) {
      if (motion->x() != 0 || motion->y() != 0) {
        moved_(motion->x(), motion->y());
        warp();
      }
      return true;
    }
    return false;
  }

 private:
  void select(bool on) {
    unsigned char bits[XIMaskLen(XI_LASTEVENT)] = {};
    if (on) XISetMask(bits, XI_RawMotion);
    XIEventMask mask{XIAllMasterDevices, sizeof bits, bits};
    XISelectEvents(display_, root_, &mask, 1);
    XFlush(display_);
  }
  // Raw motion comes from the device, not the pointer: warps make none.
  void warp() {
    XWarpPointer(display_, None, root_, 0, 0, 0, 0, centre_.x(), centre_.y());
    XFlush(display_);
  }

  Display* display_;
  int opcode_;
  Window root_ = 0;
  QPoint centre_;
  std::function<void(double, double)> moved_;
};

}  // namespace

std::optional<QPointF> raw_motion_of(const void* xcb_event, int xinput_opcode) {
  const auto* bytes = static_cast<const std::uint8_t*>(xcb_event);
  if ((bytes[0] & 0x7f) != kGenericEvent || bytes[1] != xinput_opcode) return std::nullopt;
  if (read_at<std::uint16_t>(bytes, 8) != XI_RawMotion) return std::nullopt;
  const auto length_words = read_at<std::uint32_t>(bytes, 4);
  const auto mask_words = read_at<std::uint16_t>(bytes, 22);
  const std::size_t available = 32 + std::size_t{length_words} * 4 + 4;
  std::size_t offset = kHeaderBytes + std::size_t{mask_words} * 4;
  double axes[2] = {0, 0};
  for (int bit = 0; bit < mask_words * 32; ++bit) {
    const auto word = read_at<std::uint32_t>(bytes, kHeaderBytes + bit / 32 * 4);
    if (!(word & (1u << (bit % 32)))) continue;
    if (offset + 8 > available) return std::nullopt;
    const double value = read_at<std::int32_t>(bytes, offset) +
                         read_at<std::uint32_t>(bytes, offset + 4) / 4294967296.0;
    if (bit < 2) axes[bit] = value;
    offset += 8;
  }
  return QPointF(axes[0], axes[1]);
}

std::unique_ptr<webxr::WebxrPointerLockSession> start_x11_pointer_lock(
    QPoint centre, std::function<void(double, double)> moved) {
  auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
  Display* display = x11 ? x11->display() : nullptr;
  int opcode = 0, first_event = 0, first_error = 0;
  if (!display || !XQueryExtension(display, "XInputExtension", &opcode, &first_event, &first_error))
    return nullptr;
  return std::make_unique<X11PointerLock>(display, opcode, centre, std::move(moved));
}

}  // namespace tarn::app
