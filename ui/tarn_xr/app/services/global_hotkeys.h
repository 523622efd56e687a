#pragma once

// The desktop's system-wide key combinations: each one registered calls its handler on every
// press, whichever window has the focus. On X11 they are passive key grabs on the root window
// through Qt's own connection.

#include <QAbstractNativeEventFilter>
#include <QString>

#include <cstdint>
#include <expected>
#include <functional>
#include <vector>

#include "app/models/stored_records.h"
#include "input_keys/physical_keys.h"

struct xcb_connection_t;

namespace tarn::app {

struct KeyChord {
  input_keys::PhysicalKey key;
  std::vector<HotkeyModifier> modifiers;
};

class GlobalHotkeys {
 public:
  virtual ~GlobalHotkeys() = default;
  // Fails when the desktop cannot hold the combination (another program holds it, a modifier
  // the desktop does not have); nothing is left registered then.
  virtual std::expected<void, QString> register_hotkey(const KeyChord& chord,
                                                       std::function<void()> on_press) = 0;
  virtual void unregister_all() = 0;
};

class X11GlobalHotkeys : public GlobalHotkeys, public QAbstractNativeEventFilter {
 public:
  // Uses the application's X connection; without one (another platform) every registration
  // fails.
  X11GlobalHotkeys();
  ~X11GlobalHotkeys() override;
  X11GlobalHotkeys(const X11GlobalHotkeys&) = delete;
  X11GlobalHotkeys& operator=(const X11GlobalHotkeys&) = delete;

  std::expected<void, QString> register_hotkey(const KeyChord& chord,
                                               std::function<void()> on_press) override;
  void unregister_all() override;
  bool nativeEventFilter(const QByteArray& type, void* message, qintptr* result) override;

 private:
  struct Grab {
    std::uint8_t keycode = 0;
    std::uint16_t modifiers = 0;
    // The lock modifiers a press may carry besides.
    std::uint16_t ignored = 0;
    std::function<void()> on_press;
  };
  std::uint16_t num_lock_mask() const;
  void ungrab(const Grab& grab, std::uint16_t up_to_variant) const;

  xcb_connection_t* connection_ = nullptr;
  std::uint32_t root_ = 0;
  std::vector<Grab> grabs_;
};

}  // namespace tarn::app
