/*
 * Grabs key chords on the X11 root window and calls a handler when one is pressed. The constructor
 * takes Qt's own connection and installs a native event filter; without X11 connection_ stays
 * null, registering fails and the other calls do nothing. X matches modifiers exactly, so each
 * chord is grabbed once per NumLock and CapsLock state, and the filter masks those same bits out
 * again. The grab list is shared by registering, filtering and releasing.
 */
#include "app/services/global_hotkeys.h"

#include <xcb/xcb.h>

#include <QGuiApplication>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <memory>

namespace tarn::app {

namespace {

constexpr std::uint8_t kBadAccess = 10;

// XCB replies and errors are allocated with malloc, so the caller has to release them with free().
struct FreeDeleter {
  void operator()(void* p) const { std::free(p); }
};
template <class T>
using XcbReply = std::unique_ptr<T, FreeDeleter>;

// The four combinations of NumLock and CapsLock that a press may carry beside the chord's own.
std::array<std::uint16_t, 4> lock_variants(std::uint16_t num_lock, std::uint16_t ignored) {
  return {0, static_cast<std::uint16_t>(num_lock & ignored),
          static_cast<std::uint16_t>(XCB_MOD_MASK_LOCK & ignored),
          static_cast<std::uint16_t>((num_lock | XCB_MOD_MASK_LOCK) & ignored)};
}

}  // namespace

X11GlobalHotkeys::X11GlobalHotkeys() {
  auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
  if (!x11 || !x11->connection()) return;
  connection_ = x11->connection();
  const xcb_setup_t* setup = xcb_get_setup(connection_);
  // This is the root of the first screen; the filter accepts key presses from this root only.
  root_ = xcb_setup_roots_iterator(setup).data->root;
  qGuiApp->installNativeEventFilter(this);
}

X11GlobalHotkeys::~X11GlobalHotkeys() {
  // Without a connection the filter was never installed and nothing was grabbed.
  if (!connection_) return;
  unregister_all();
  if (qGuiApp) qGuiApp->removeNativeEventFilter(this);
}

std::uint16_t X11GlobalHotkeys::num_lock_mask() const {
  const auto num_lock = input_keys::physical_key(input_keys::KeyCode::NumLock);
  XcbReply<xcb_get_modifier_mapping_reply_t> mapping(
      xcb_get_modifier_mapping_reply(connection_, xcb_get_modifier_mapping(connection_), nullptr));
  // Mod2 is the usual place of NumLock and serves as the fallback here and below.
  if (!mapping || !num_lock) return XCB_MOD_MASK_2;
  const xcb_keycode_t* keycodes = xcb_get_modifier_mapping_keycodes(mapping.get());
  const int per_modifier = mapping->keycodes_per_modifier;
  for (int modifier = 0; modifier < 8; ++modifier) {
    for (int i = 0; i < per_modifier; ++i) {
      // The table has eight rows of per_modifier keycodes. With 4 a row, a hit at index 17 is in
      // row 4 and gives 1 << 4 = 0x10.
      if (keycodes[modifier * per_modifier + i] == num_lock->x_keycode)
        return static_cast<std::uint16_t>(1u << modifier);
    }
  }
  return XCB_MOD_MASK_2;
}

void X11GlobalHotkeys::ungrab(const Grab& grab, std::uint16_t up_to_variant) const {
  const auto variants = lock_variants(num_lock_mask(), grab.ignored);
  for (std::uint16_t i = 0; i < up_to_variant && i < variants.size(); ++i)
    xcb_ungrab_key(connection_, grab.keycode, root_, grab.modifiers | variants[i]);
  // Requests are buffered; the flush sends them now instead of with some later request.
  xcb_flush(connection_);
}

std::expected<void, QString> X11GlobalHotkeys::register_hotkey(const KeyChord& chord,
                                                               std::function<void()> on_press) {
  if (!connection_) return std::unexpected(QStringLiteral("there is no X11 connection"));
  Grab grab;
  grab.keycode = chord.key.x_keycode;
  for (HotkeyModifier modifier : chord.modifiers) {
    switch (modifier) {
      case HotkeyModifier::Alt:
        grab.modifiers |= XCB_MOD_MASK_1;
        break;
      case HotkeyModifier::CapsLock:
        grab.modifiers |= XCB_MOD_MASK_LOCK;
        break;
      case HotkeyModifier::Control:
        grab.modifiers |= XCB_MOD_MASK_CONTROL;
        break;
      case HotkeyModifier::Meta:
        grab.modifiers |= XCB_MOD_MASK_4;
        break;
      case HotkeyModifier::Shift:
        grab.modifiers |= XCB_MOD_MASK_SHIFT;
        break;
      case HotkeyModifier::Fn:
        return std::unexpected(QStringLiteral("\"fn\" has no X modifier"));
    }
  }
  const std::uint16_t num_lock = num_lock_mask();
  // A lock key that is part of the chord must not be ignored, or the chord would fire without it.
  grab.ignored = static_cast<std::uint16_t>((num_lock | XCB_MOD_MASK_LOCK) & ~grab.modifiers);
  const auto variants = lock_variants(num_lock, grab.ignored);
  for (std::uint16_t i = 0; i < variants.size(); ++i) {
    // Equal variants need only one grab.
    if (i > 0 &&
        std::find(variants.begin(), variants.begin() + i, variants[i]) != variants.begin() + i)
      continue;
    // Reported to the root window even while one of our own windows has the focus.
    xcb_void_cookie_t cookie =
        xcb_grab_key_checked(connection_, 0, root_, grab.modifiers | variants[i], grab.keycode,
                             XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC);
    // Waits for the server's answer, so a refusal is known before the next variant is tried.
    XcbReply<xcb_generic_error_t> error(xcb_request_check(connection_, cookie));
    if (!error) continue;
    // Releases the variants before i, so a refused chord leaves no partial grab behind.
    ungrab(grab, i);
    if (error->error_code == kBadAccess)
      return std::unexpected(QStringLiteral("another program holds the combination"));
    return std::unexpected(
        QStringLiteral("the X server refused the grab (error %1)").arg(error->error_code));
  }
  grab.on_press = std::move(on_press);
  // Stored only after all variants succeeded, so each entry in grabs_ stands for a complete set.
  grabs_.push_back(std::move(grab));
  return {};
}

void X11GlobalHotkeys::unregister_all() {
  if (!connection_) return;
  for (const Grab& grab : grabs_)
    ungrab(grab, 4);
  grabs_.clear();
}

bool X11GlobalHotkeys::nativeEventFilter(const QByteArray& type, void* message, qintptr*) {
  if (type != "xcb_generic_event_t" || grabs_.empty()) return false;
  auto* event = static_cast<xcb_generic_event_t*>(message);
  // The top bit only marks events sent by another client and is masked off before the comparison.
  if ((event->response_type & 0x7f) != XCB_KEY_PRESS) return false;
  auto* press = reinterpret_cast<xcb_key_press_event_t*>(event);
  if (press->root != root_ || press->event != root_) return false;
  // The low eight bits are the modifiers; the higher ones hold mouse buttons, which must not
  // prevent a match.
  constexpr std::uint16_t kModifierBits = 0xff;
  for (const Grab& grab : grabs_) {
    if (press->detail != grab.keycode) continue;
    // For Control+Alt, 0x0c, a press with NumLock on carries 0x1c; without the ignored 0x12 that
    // is 0x0c and matches.
    if ((press->state & kModifierBits & ~grab.ignored) != grab.modifiers) continue;
    // A handler may change the grabs: it runs on a copy.
    auto on_press = grab.on_press;
    on_press();
    // Returns at once, since the handler may have invalidated the loop's iterators; true keeps Qt
    // from handling the press further.
    return true;
  }
  return false;
}

}  // namespace tarn::app
