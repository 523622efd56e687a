#pragma once

// The keyboard capture of the move pad: while on, every key of the window goes to the engine by
// its place on the keyboard (one press and one release per stroke), nothing reaches the focused
// item, and the pointer is hidden and grabbed. Esc, the window losing the focus, or `end` turns it
// off, releasing every held key first.

#include <QObject>
#include <QPointer>
#include <QWindow>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/modules/orvale_controls/x11_key_repeat.h"
#include "input_keys/keyboard_key.h"

namespace tarn::app {

// The engine's key of an X keycode (QKeyEvent::nativeScanCode on X11): the keys the pad sends,
// on any layout; none for Escape, the lock and print keys, F13 and above and unknown codes.
std::optional<input_keys::KeyCode> engine_key_of_x_keycode(quint32 keycode);

class KeyboardCapture : public QObject {
  Q_OBJECT

 public:
  // `on_key` gets the key's code name ("KeyW") and whether it went down.
  using OnKey = std::function<void(const std::string& key, bool pressed)>;
  explicit KeyboardCapture(OnKey on_key, QObject* parent = nullptr);
  ~KeyboardCapture() override;

  // Takes the keys and the pointer of `window`; false (and nothing taken) when the window
  // refuses the grabs. True at once while already on.
  bool begin(QWindow& window);
  // Releases the held keys, then gives the keys and the pointer back. Nothing while off.
  void end();

  bool active() const { return taken_; }
  const std::vector<std::string>& held() const { return held_; }

 signals:
  void activeChanged();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void give_back();

  OnKey on_key_;
  bool taken_ = false;
  QPointer<QWindow> window_;
  std::optional<DetectableKeyRepeat> repeats_as_presses_;
  std::vector<std::string> held_;  // in the order they went down
};

}  // namespace tarn::app
