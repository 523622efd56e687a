#pragma once

// Which keyboard keys (DOM key codes) and mouse buttons (DOM button numbers) drive the emulated
// XR controller in play mode, and the display texts of both.

#include <QList>
#include <QMetaType>
#include <QString>
#include <QStringList>

#include <expected>
#include <optional>
#include <span>
#include <string>

#include "json/reader.h"

class QKeyEvent;

namespace webxr {

struct WebxrPlayModeBindings {
  QStringList forwardKeys{"KeyW", "ArrowUp"};
  QStringList backwardKeys{"KeyS", "ArrowDown"};
  QStringList leftKeys{"KeyA", "ArrowLeft"};
  QStringList rightKeys{"KeyD", "ArrowRight"};
  QStringList thumbstickModifierKeys{"ShiftLeft", "ShiftRight"};
  QStringList cameraModifierKeys{"ControlLeft", "ControlRight"};
  QStringList controllerRotationModifierKeys{"AltLeft", "AltRight"};
  QStringList controllerUpKeys{"KeyQ"};
  QStringList controllerDownKeys{"KeyC"};
  QStringList triggerKeys{"Space"};
  QStringList aButtonKeys{"KeyX"};
  QStringList bButtonKeys{"KeyZ"};
  QStringList thumbstickPressKeys{"KeyT", "Enter"};
  QStringList thumbrestKeys{"KeyG", "Tab"};
  QList<int> triggerMouseButtons{0};
  QList<int> squeezeMouseButtons{2};
  QList<int> aButtonMouseButtons;
  QList<int> bButtonMouseButtons;
  QList<int> thumbstickPressMouseButtons;
  QList<int> thumbrestMouseButtons;

  using KeyList = QStringList WebxrPlayModeBindings::*;
  using ButtonList = QList<int> WebxrPlayModeBindings::*;
  struct KeyField {
    const char* name;
    KeyList list;
  };
  struct ButtonField {
    const char* name;
    ButtonList list;
  };
  // The fields in stored order, under their stored names.
  static std::span<const KeyField> keyFields();
  static std::span<const ButtonField> buttonFields();
  static std::optional<KeyList> keyField(std::string_view name);
  static std::optional<ButtonList> buttonField(std::string_view name);

  // A copy with one list replaced: bindings.copyWith(&WebxrPlayModeBindings::leftKeys, {"KeyJ"}).
  template <class List>
  WebxrPlayModeBindings copyWith(List WebxrPlayModeBindings::*field, List value) const {
    WebxrPlayModeBindings copy = *this;
    copy.*field = std::move(value);
    return copy;
  }

  std::string toJsonString() const;
  // List by list: a member that is not an array keeps its default; key lists keep their texts,
  // button lists what `readIntList` gives.
  static json::Result<WebxrPlayModeBindings> fromJson(json::Reader& reader);
  static std::expected<WebxrPlayModeBindings, std::string> fromJsonString(std::string_view text);
  // The supported button numbers of an array, in order: integers as they are, texts that hold an
  // integer; everything else dropped.
  static json::Result<QList<int>> readIntList(json::Reader& reader);

  // The "bindings" of the page's "keybindings" message, grouped by controller function.
  std::string toBridgeJson() const;
  // The help texts of the fixed mouse axes, in the current language.
  static QStringList mouseAxisInstructions();

  friend bool operator==(const WebxrPlayModeBindings&, const WebxrPlayModeBindings&) = default;
};

namespace WebxrMouseButton {
bool isSupported(int button);
QString label(int button);
}  // namespace WebxrMouseButton

namespace WebxrDomKey {
// The DOM code of the pressed key by its meaning in the active layout; none for a key that
// cannot be bound. Left and right modifiers are told apart by the event's X keysym.
std::optional<QString> fromLogicalKey(const QKeyEvent& event);
QString label(const QString& code);
}  // namespace WebxrDomKey

}  // namespace webxr

Q_DECLARE_METATYPE(webxr::WebxrPlayModeBindings)
