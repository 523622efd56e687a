#pragma once

// The four engine actions bound to system-wide key combinations: the bindings in the
// preferences, their registration with the desktop, and on a press the action sent to the
// engine and announced to the screens.

#include <QObject>
#include <QString>

#include <expected>
#include <map>
#include <optional>
#include <vector>

#include "app/models/stored_records.h"
#include "input_keys/physical_keys.h"
#include "native_wire/messages.h"

namespace tarn::common {
class ServiceLocator;
}

namespace tarn::app {

class GlobalHotkeys;
class StorageService;

class HotkeyService : public QObject {
  Q_OBJECT

 public:
  // The engine service is looked up in `locator` at each press (it is created later).
  HotkeyService(StorageService& storage, const common::ServiceLocator& locator,
                GlobalHotkeys& desktop, QObject* parent = nullptr);

  // Loads the stored bindings (an unreadable one is logged and removed), then registers them.
  void init();
  std::optional<HotkeyRecord> getHotkey(native::HotKeyAction action) const;
  // Fails with "Hotkey already assigned" when any binding (the action's own too) has the same
  // key and modifiers. Does not register.
  std::expected<void, QString> setHotKey(native::HotKeyAction action,
                                         const std::optional<HotkeyRecord>& hotkey);
  Q_INVOKABLE void registerHotkeys();
  Q_INVOKABLE void unregisterHotkeys();

 signals:
  void hotKeyActionStream(tarn::native::HotKeyAction action);

 private:
  void handle_hot_key_action(native::HotKeyAction action);

  StorageService& storage_;
  const common::ServiceLocator& locator_;
  GlobalHotkeys& desktop_;
  // In the actions' order: the order of loading, and of registering.
  std::map<native::HotKeyAction, HotkeyRecord> hotkeys_;
};

// The physical key a stored hotkey names: its usage code, or the key that types the printable
// character of its key id.
std::optional<input_keys::PhysicalKey> physical_key_of(const HotkeyKey& key);

}  // namespace tarn::app
