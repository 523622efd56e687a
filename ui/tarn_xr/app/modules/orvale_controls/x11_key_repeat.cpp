#include "app/modules/orvale_controls/x11_key_repeat.h"

#include <QGuiApplication>

#include <X11/XKBlib.h>

namespace tarn::app {

// Qt's own X connection, on which the setting was turned on and is turned off again.
struct DetectableKeyRepeat::Connection {
  Display* display;
};

DetectableKeyRepeat::DetectableKeyRepeat() {
  auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
  Display* display = x11 ? x11->display() : nullptr;
  if (display == nullptr) return;
  Bool supported = False;
  if (XkbGetDetectableAutoRepeat(display, &supported) || !supported) return;
  if (XkbSetDetectableAutoRepeat(display, True, &supported) && supported)
    connection_ = std::make_unique<Connection>(Connection{display});
}

DetectableKeyRepeat::~DetectableKeyRepeat() {
  if (connection_) XkbSetDetectableAutoRepeat(connection_->display, False, nullptr);
}

}  // namespace tarn::app
