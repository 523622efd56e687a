#pragma once

// Play mode's pointer lock on X11: the pointer hidden over the application and held at a point,
// its movement read from XInput2's raw motion on the root window (through Qt's own X
// connection), all undone when the session goes.

#include <QAbstractNativeEventFilter>
#include <QPoint>

#include <functional>
#include <memory>

#include "webxr_browser/glasses_link.h"

namespace tarn::app {

// None without an X connection.
std::unique_ptr<webxr::WebxrPointerLockSession> start_x11_pointer_lock(
    QPoint centre, std::function<void(double dx, double dy)> moved);

// The movement of one XI_RawMotion event of the wire (an xcb generic event: mask after the
// 36 bytes of header and full sequence, then the values of the set bits), none for another event.
std::optional<QPointF> raw_motion_of(const void* xcb_event, int xinput_opcode);

}  // namespace tarn::app
