/*
 * Captures mouse buttons through X11 grabs and turns them into Qt signals. While listening, the
 * native event filter picks out button events reported on the root window, play_mode_event maps
 * each to a variant map, and deliver parses that map back into a typed event before emitting.
 * Mapping and parsing share the map's keys and value types, so a change to one needs the same
 * change in the other. Grabbing and releasing walk the same button set, which keeps them
 * symmetrical.
 */
#include "app/services/play_mode_input.h"

#include <xcb/xcb.h>

#include <QGuiApplication>

#include <cmath>
#include <limits>

namespace tarn::app {

namespace {

// X11 reports a vertical wheel step as a press and release of one of these buttons, so a press
// alone stands for the whole step.
constexpr std::uint8_t kWheelAway = 4;
constexpr std::uint8_t kWheelTowards = 5;
constexpr double kWheelStep = 100.0;
constexpr std::uint8_t kLastButton = 255;

}  // namespace

std::optional<QVariantMap> play_mode_event(std::uint8_t x_button, bool pressed) {
  if (x_button == kWheelAway || x_button == kWheelTowards) {
    // The wheel's release carries nothing.
    if (!pressed) return std::nullopt;
    return QVariantMap{{"type", "wheel"},
                       {"deltaY", x_button == kWheelAway ? -kWheelStep : kWheelStep}};
  }
  int button = 0;
  switch (x_button) {
    case 1:
      button = 0;
      break;
    case 2:
      button = 1;
      break;
    case 3:
      button = 2;
      break;
    case 8:
      button = 3;
      break;
    default:
      // Below 9 only 0, 6 and 7 get here, and they have no event; everything higher shares one
      // number, so button 12 also gives 4.
      if (x_button < 9) return std::nullopt;
      button = 4;
  }
  return QVariantMap{{"type", "button"}, {"button", button}, {"pressed", pressed}};
}

namespace {

// A JSON number of the channel, never a text or a flag that would convert to one.
std::optional<double> number_of(const QVariant& value) {
  switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::Float:
      return value.toDouble();
    default:
      return std::nullopt;
  }
}

}  // namespace

std::optional<PlayModeInputEvent> parse_play_mode_event(const QVariant& event) {
  if (event.typeId() != QMetaType::QVariantMap) return std::nullopt;
  const QVariantMap map = event.toMap();
  const QVariant type = map.value("type");
  // An absent type passes here, but its text is empty and matches neither kind below, so the
  // result is still none.
  if (type.isValid() && type.typeId() != QMetaType::QString) return std::nullopt;
  if (type.toString() == u"button") {
    const auto button = number_of(map.value("button"));
    const QVariant pressed = map.value("pressed");
    // The range is checked before the cast because converting a double that does not fit an int is
    // undefined: 3e9 gives none, while 2.7 is cut to 2.
    if (!button || pressed.typeId() != QMetaType::Bool || !std::isfinite(*button) ||
        std::abs(*button) > std::numeric_limits<int>::max())
      return std::nullopt;
    return PlayModeButtonEvent{static_cast<int>(*button), pressed.toBool()};
  }
  if (type.toString() == u"wheel") {
    const auto delta = number_of(map.value("deltaY"));
    if (!delta) return std::nullopt;
    return PlayModeWheelEvent{*delta};
  }
  return std::nullopt;
}

bool is_captured_button(std::uint8_t x_button) {
  return x_button >= 1 && x_button != 6 && x_button != 7;
}

PlayModeInput::PlayModeInput(QObject* parent) : QObject(parent) {
  auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
  // Without an X11 connection the object stays inert: connection_ remains null and listen returns
  // at once.
  if (!x11 || !x11->connection()) return;
  connection_ = x11->connection();
  root_ = xcb_setup_roots_iterator(xcb_get_setup(connection_)).data->root;
  qGuiApp->installNativeEventFilter(this);
}

PlayModeInput::~PlayModeInput() {
  // The grabs are released while the connection is still at hand; otherwise the desktop would stay
  // without these buttons until the connection closes.
  cancel();
  if (connection_ && qGuiApp) qGuiApp->removeNativeEventFilter(this);
}

void PlayModeInput::listen() {
  if (listening_ || !connection_) return;
  listening_ = true;
  // The counter is an int because a std::uint8_t would wrap from 255 to 0 and the loop would never
  // end.
  for (int button = 1; button <= kLastButton; ++button) {
    if (!is_captured_button(static_cast<std::uint8_t>(button))) continue;
    xcb_grab_button(connection_, 0, root_,
                    XCB_EVENT_MASK_BUTTON_PRESS | XCB_EVENT_MASK_BUTTON_RELEASE,
                    XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC, XCB_NONE, XCB_NONE,
                    static_cast<std::uint8_t>(button), XCB_MOD_MASK_ANY);
  }
  // xcb only queues requests; without the flush the grabs could wait unsent.
  xcb_flush(connection_);
}

void PlayModeInput::cancel() {
  if (!listening_) return;
  listening_ = false;
  for (int button = 1; button <= kLastButton; ++button) {
    if (!is_captured_button(static_cast<std::uint8_t>(button))) continue;
    xcb_ungrab_button(connection_, static_cast<std::uint8_t>(button), root_, XCB_MOD_MASK_ANY);
  }
  xcb_flush(connection_);
}

bool PlayModeInput::nativeEventFilter(const QByteArray& type, void* message, qintptr*) {
  if (!listening_ || type != "xcb_generic_event_t") return false;
  auto* event = static_cast<xcb_generic_event_t*>(message);
  // The top bit marks an event sent by another client, so 0x84 and 4 both count as a button press.
  const std::uint8_t kind = event->response_type & 0x7f;
  if (kind != XCB_BUTTON_PRESS && kind != XCB_BUTTON_RELEASE) return false;
  // Press and release events share one layout in xcb, so one cast serves both.
  auto* button = reinterpret_cast<xcb_button_press_event_t*>(event);
  // Clicks reported on the application's own windows are left to Qt.
  if (button->event != root_) return false;
  if (auto mapped = play_mode_event(button->detail, kind == XCB_BUTTON_PRESS)) deliver(*mapped);
  // Consumed even when nothing was delivered, as for a wheel release.
  return true;
}

void PlayModeInput::deliver(const QVariant& event) {
  const auto parsed = parse_play_mode_event(event);
  if (!parsed) return;
  if (const auto* button = std::get_if<PlayModeButtonEvent>(&*parsed)) {
    emit buttonEvent(button->button, button->pressed);
  } else {
    emit wheelEvent(std::get<PlayModeWheelEvent>(*parsed).deltaY);
  }
}

}  // namespace tarn::app
