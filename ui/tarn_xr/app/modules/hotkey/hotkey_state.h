#pragma once

// The state of the hotkey page: the four actions with their assigned combinations as key caps,
// the dialog's pending combination recorded from the physical key and the modifiers of a key
// press, and the global hotkeys switched off while the page is open.

#include <QObject>
#include <QQmlEngine>
#include <QQmlParserStatus>
#include <QStringList>
#include <QVariantList>

#include <optional>

#include "app/models/stored_records.h"
#include "native_wire/messages.h"

namespace tarn::common {
class Ui;
}

namespace tarn::app {

class HotkeyService;

// The caps of a combination: the modifiers in a fixed order ("Ctrl", "Shift", "Alt", "Meta",
// "Caps Lock", "Fn"), then the key ("A", "1", "F5", "Space"); empty for a key of no known place.
QStringList key_caps(const HotkeyRecord& hotkey);

// The combination of a key press: the physical key of an X keycode (the event's native scan
// code) and Qt's modifiers; none for a modifier key alone or a key of no known place.
std::optional<HotkeyRecord> recorded_hotkey(quint32 native_scan_code,
                                            Qt::KeyboardModifiers modifiers);

class HotkeyState : public QObject, public QQmlParserStatus {
  Q_OBJECT
  Q_INTERFACES(QQmlParserStatus)
  QML_ELEMENT
  // [{name, label (a text key), caps}] in the actions' order; no caps: unassigned.
  Q_PROPERTY(QVariantList actions READ actions NOTIFY actionsChanged)
  // The dialog's action (an index into `actions`, -1 while closed) and pending combination.
  Q_PROPERTY(int choosing READ choosing NOTIFY pendingChanged)
  Q_PROPERTY(QStringList pendingCaps READ pendingCaps NOTIFY pendingChanged)

 public:
  explicit HotkeyState(QObject* parent = nullptr);
  // The page is closed: every assigned hotkey is registered again.
  ~HotkeyState() override;

  // Switches the global hotkeys off until the state goes.
  void attach(HotkeyService& hotkeys, common::Ui& ui);

  void classBegin() override {}
  void componentComplete() override;

  QVariantList actions() const;
  int choosing() const { return choosing_; }
  QStringList pendingCaps() const;

  // Opens the dialog for the action at `index`; the pending combination starts as its own.
  Q_INVOKABLE void choose(int index);
  // A key press in the dialog; modifier keys alone change nothing.
  Q_INVOKABLE void record(quint32 nativeScanCode, int modifiers);
  // OK: the pending combination, when there is one, is assigned (a taken one is refused with
  // "Exception: Hotkey already assigned").
  Q_INVOKABLE void confirm();
  Q_INVOKABLE void cancel();
  Q_INVOKABLE void remove();

 signals:
  void actionsChanged();
  void pendingChanged();

 private:
  void assign(const std::optional<HotkeyRecord>& hotkey);
  void close_dialog();

  HotkeyService* hotkeys_ = nullptr;
  common::Ui* ui_ = nullptr;
  int choosing_ = -1;
  std::optional<HotkeyRecord> pending_;
};

}  // namespace tarn::app
