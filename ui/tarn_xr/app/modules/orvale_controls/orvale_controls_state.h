#pragma once

// The states of the controls that start, stop and steer the running engine from the set-up
// panels: the connect button's tap rules, the connected controls with the move pad and the
// remove-all count, and the disconnect button that follows the selected device.

#include <QObject>
#include <QQmlEngine>
#include <QQmlParserStatus>
#include <QTimer>

#include <optional>

#include "app/modules/orvale_controls/keyboard_capture.h"
#include "app/modules/orvale_controls/move_pad.h"
#include "native_wire/devices.h"
#include "native_wire/messages.h"

namespace tarn::common {
class AppRouter;
class Ui;
}  // namespace tarn::common

namespace tarn::app {

class NativeBridgeService;
class OrvaleService;
class StorageService;
class VirtualDisplayService;

// What the controls use; looked up in the screens' services.
struct OrvaleControlServices {
  OrvaleService* orvale = nullptr;
  NativeBridgeService* devices = nullptr;
  VirtualDisplayService* displays = nullptr;
  StorageService* storage = nullptr;
  common::Ui* ui = nullptr;
  static OrvaleControlServices of(QObject* item);
  // The virtual displays are optional: without them the remove-all count stays 0.
  bool complete() const { return orvale && devices && storage && ui; }
};

class ConnectButtonState : public QObject, public QQmlParserStatus {
  Q_OBJECT
  Q_INTERFACES(QQmlParserStatus)
  QML_ELEMENT
  Q_PROPERTY(bool connected READ connected NOTIFY changed)
  Q_PROPERTY(bool connecting READ connecting NOTIFY changed)

 public:
  explicit ConnectButtonState(QObject* parent = nullptr);
  void classBegin() override {}
  void componentComplete() override;
  void attach(const OrvaleControlServices& services);

  bool connected() const;
  bool connecting() const;

  // Connecting: cancels the start. Connected: stops the engine. Idle: the calibrate notice for
  // the glasses' vendor (unless declined), then `connectRequested`.
  Q_INVOKABLE void tap();

 signals:
  void changed();
  void connectRequested();

 private:
  OrvaleControlServices services_;
};

class OrvaleControlsState : public QObject, public QQmlParserStatus {
  Q_OBJECT
  Q_INTERFACES(QQmlParserStatus)
  QML_ELEMENT
  Q_PROPERTY(bool connected READ connected NOTIFY connectedChanged)
  Q_PROPERTY(int virtualDisplayCount READ virtualDisplayCount NOTIFY virtualDisplayCountChanged)
  Q_PROPERTY(bool keyboardCaptured READ keyboardCaptured NOTIFY keyboardCapturedChanged)

 public:
  explicit OrvaleControlsState(QObject* parent = nullptr);
  // A still-linked engine gets the release of every captured key and a last (0, 0, 0).
  ~OrvaleControlsState() override;
  void classBegin() override {}
  void componentComplete() override;
  // `repeat` replaces the pad's 33 ms timer (tests tick it themselves).
  void attach(const OrvaleControlServices& services,
              std::optional<MovePad::Repeat> repeat = std::nullopt);

  bool connected() const;
  int virtualDisplayCount() const { return virtual_display_count_; }
  MovePad& pad() { return *pad_; }
  bool keyboardCaptured() const { return keys_.active(); }
  const KeyboardCapture& keys() const { return keys_; }

  Q_INVOKABLE void recenter();
  Q_INVOKABLE void syncDisplays();
  Q_INVOKABLE void zoomOut();
  // "Orvale is not connected" without an engine.
  Q_INVOKABLE void enterOrvale();
  // Asks first; only a confirmed dialog starts the calibration.
  Q_INVOKABLE void calibrate();
  Q_INVOKABLE void addDesktop();
  Q_INVOKABLE void removeAll();
  // `button` is a MoveButton's number.
  Q_INVOKABLE void movePressed(int button);
  Q_INVOKABLE void moveReleased(int button);
  // The keyboard tile: captures the keys of `window` while the engine is linked; the link's end
  // ends the capture.
  Q_INVOKABLE void captureKeyboard(QWindow* window);

 signals:
  void connectedChanged();
  void virtualDisplayCountChanged();
  void keyboardCapturedChanged();

 private:
  void send(native::ServerMessage message);
  void send_keyboard_input(const std::string& key, bool pressed);
  void count_virtual_displays();

  OrvaleControlServices services_;
  QTimer repeat_timer_;
  std::optional<MovePad> pad_;
  KeyboardCapture keys_;
  int virtual_display_count_ = 0;
};

class DisconnectButtonState : public QObject, public QQmlParserStatus {
  Q_OBJECT
  Q_INTERFACES(QQmlParserStatus)
  QML_ELEMENT

 public:
  explicit DisconnectButtonState(QObject* parent = nullptr);
  void classBegin() override {}
  void componentComplete() override;
  // Follows the selected device: once it is not the one the view was opened for, the view goes.
  void attach(NativeBridgeService& devices);

  Q_INVOKABLE void disconnectDevice();

 private:
  void follow_selection();

  NativeBridgeService* devices_ = nullptr;
  std::optional<native::ArDevice> device_;
};

}  // namespace tarn::app
