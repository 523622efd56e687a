#include "app/modules/orvale_controls/keyboard_capture.h"

#include <QCursor>
#include <QGuiApplication>
#include <QKeyEvent>

#include <algorithm>
#include <array>
#include <utility>

#include "input_keys/physical_keys.h"

namespace tarn::app {

namespace {

using input_keys::KeyCode;

// The keys of the physical table that the pad keeps to itself or does not send.
constexpr std::array kNotSent{KeyCode::Escape, KeyCode::PrintScreen, KeyCode::ScrollLock,
                              KeyCode::Pause,  KeyCode::NumLock,     KeyCode::IntlBackslash,
                              KeyCode::Power};

bool sent(KeyCode code) {
  if (code >= KeyCode::F13 && code <= KeyCode::F35) return false;
  return std::ranges::find(kNotSent, code) == kNotSent.end();
}

std::optional<KeyCode> physical_code(quint32 keycode) {
  if (keycode > 0xFF) return std::nullopt;
  const auto key = input_keys::physical_key_of_x_keycode(static_cast<std::uint8_t>(keycode));
  if (!key) return std::nullopt;
  return key->code;
}

}  // namespace

std::optional<KeyCode> engine_key_of_x_keycode(quint32 keycode) {
  const auto code = physical_code(keycode);
  if (!code || !sent(*code)) return std::nullopt;
  return code;
}

KeyboardCapture::KeyboardCapture(OnKey on_key, QObject* parent)
    : QObject(parent), on_key_(std::move(on_key)) {}

KeyboardCapture::~KeyboardCapture() {
  give_back();
}

bool KeyboardCapture::begin(QWindow& window) {
  if (active()) return true;
  window.installEventFilter(this);
  // Over the window's own cursors, which follow the items under the pointer.
  QGuiApplication::setOverrideCursor(Qt::BlankCursor);
  window_ = &window;
  repeats_as_presses_.emplace();
  taken_ = true;
  if (!window.setKeyboardGrabEnabled(true) || !window.setMouseGrabEnabled(true)) {
    give_back();
    return false;
  }
  emit activeChanged();
  return true;
}

void KeyboardCapture::end() {
  if (!active()) return;
  give_back();
  for (const std::string& key : std::exchange(held_, {}))
    on_key_(key, false);
  emit activeChanged();
}

void KeyboardCapture::give_back() {
  if (!taken_) return;
  taken_ = false;
  QGuiApplication::restoreOverrideCursor();
  repeats_as_presses_.reset();
  if (QWindow* window = std::exchange(window_, nullptr)) {
    window->removeEventFilter(this);
    window->setKeyboardGrabEnabled(false);
    window->setMouseGrabEnabled(false);
  }
}

bool KeyboardCapture::eventFilter(QObject* watched, QEvent* event) {
  if (watched != window_) return false;
  switch (event->type()) {
    case QEvent::FocusOut:
    case QEvent::Hide:
      end();
      return false;
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
      break;
    default:
      return false;
  }
  const auto* stroke = static_cast<QKeyEvent*>(event);
  const bool down = event->type() == QEvent::KeyPress;
  // A repeat of a held key: the engine has it down already. While captured, X sends repeats as
  // presses alone, which the held keys below pass over; `isAutoRepeat` catches the release and
  // press pairs of an X server without XKB.
  if (stroke->isAutoRepeat()) return true;
  if (down && physical_code(stroke->nativeScanCode()) == KeyCode::Escape) {
    end();
    return true;
  }
  const auto code = engine_key_of_x_keycode(stroke->nativeScanCode());
  if (!code) return true;
  const std::string key(input_keys::key_name(*code));
  const auto found = std::ranges::find(held_, key);
  if (down && found == held_.end()) {
    held_.push_back(key);
    on_key_(key, true);
  } else if (!down && found != held_.end()) {
    held_.erase(found);
    on_key_(key, false);
  }
  return true;
}

}  // namespace tarn::app
