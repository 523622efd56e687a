/*
 * Collects the key codes for a binding from live key presses, up to a maximum, and keeps one error
 * text for the last refused key. A caller starts with begin, which replaces the list and clears
 * the error; after that keyPressEvent passes presses to onKey, which either appends a code or sets
 * the error.
 */
#include "webxr_browser/key_area.h"

#include <QKeyEvent>

#include "tarnxr_locale/localisation.h"
#include "webxr_browser/play_mode_bindings.h"

namespace webxr {

WebxrKeyArea::WebxrKeyArea(QQuickItem* parent) : QQuickItem(parent) {
  setFlag(ItemIsFocusScope);
  setActiveFocusOnTab(true);
}

void WebxrKeyArea::begin(const QStringList& keys, int maxKeys) {
  keys_ = keys;
  max_keys_ = maxKeys;
  emit keysChanged();
  set_error({});
}

void WebxrKeyArea::removeKey(int index) {
  if (index < 0 || index >= keys_.size()) return;
  keys_.removeAt(index);
  emit keysChanged();
}

void WebxrKeyArea::set_error(const QString& text) {
  if (text == error_text_) return;
  error_text_ = text;
  emit errorTextChanged();
}

// Returns whether the key is consumed. Releases and auto-repeats are not, so they travel on to the
// parent item. Escape is consumed without being bound.
bool WebxrKeyArea::onKey(const QKeyEvent& event) {
  if (event.type() != QEvent::KeyPress || event.isAutoRepeat()) return false;
  if (event.key() == Qt::Key_Escape) return true;
  const std::optional<QString> code = WebxrDomKey::fromLogicalKey(event);
  if (!code) {
    set_error(tarn::locale::text("webxrBindingUnsupportedKey"));
  } else if (keys_.contains(*code)) {
    set_error(tarn::locale::text("webxrBindingAlreadyAssigned"));
  } else if (canAdd()) {
    keys_.append(*code);
    emit keysChanged();
    set_error({});
  } else {
    set_error(tarn::locale::text("webxrBindingMaxKeys", {QString::number(max_keys_)}));
  }
  return true;
}

// Every key comes to the area as a key press, before a shortcut (the sheet's Escape) takes it.
bool WebxrKeyArea::event(QEvent* event) {
  if (event->type() == QEvent::ShortcutOverride) {
    event->accept();
    return true;
  }
  return QQuickItem::event(event);
}

void WebxrKeyArea::keyPressEvent(QKeyEvent* event) {
  event->setAccepted(onKey(*event));
}

}  // namespace webxr
