#pragma once

// Play mode's mouse: while someone listens, the buttons and the vertical wheel are taken from the
// whole desktop (passive grabs on the X root window, any modifier) and delivered here as
// events; pointer motion and the horizontal wheel are never taken.

#include <QAbstractNativeEventFilter>
#include <QObject>
#include <QVariantMap>

#include <cstdint>
#include <optional>
#include <variant>

struct xcb_connection_t;

namespace tarn::app {

// The event of one X button: {"type": "button", "button": n, "pressed": bool} for the buttons
// (1, 2, 3, 8 and above as 0, 1, 2, 3, 4), {"type": "wheel", "deltaY": -100.0 or 100.0} for a
// press of the vertical wheel (4 away from the user, 5 towards), none otherwise.
std::optional<QVariantMap> play_mode_event(std::uint8_t x_button, bool pressed);

struct PlayModeButtonEvent {
  int button = 0;
  bool pressed = false;
  bool operator==(const PlayModeButtonEvent&) const = default;
};
struct PlayModeWheelEvent {
  double deltaY = 0;
  bool operator==(const PlayModeWheelEvent&) const = default;
};
using PlayModeInputEvent = std::variant<PlayModeButtonEvent, PlayModeWheelEvent>;

// One event of the channel read back: a map whose "type" (text or absent) is "button" with a
// number "button" and a boolean "pressed", or "wheel" with a number "deltaY"; none otherwise.
std::optional<PlayModeInputEvent> parse_play_mode_event(const QVariant& event);

// The X buttons taken while capturing: all but the horizontal wheel's 6 and 7.
bool is_captured_button(std::uint8_t x_button);

class PlayModeInput : public QObject, public QAbstractNativeEventFilter {
  Q_OBJECT

 public:
  explicit PlayModeInput(QObject* parent = nullptr);
  ~PlayModeInput() override;

  // Takes the buttons until cancel; a second listen keeps the one capture.
  Q_INVOKABLE void listen();
  Q_INVOKABLE void cancel();
  bool listening() const { return listening_; }

  bool nativeEventFilter(const QByteArray& type, void* message, qintptr* result) override;

 signals:
  void buttonEvent(int button, bool pressed);
  void wheelEvent(double deltaY);

 private:
  // An event of the channel: a button or a wheel event; anything else is dropped.
  void deliver(const QVariant& event);

  xcb_connection_t* connection_ = nullptr;
  std::uint32_t root_ = 0;
  bool listening_ = false;
};

}  // namespace tarn::app
