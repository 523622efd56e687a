/*
 * Keeps the key bindings of the engine actions in three places: a map in memory, the storage and
 * the desktop's registrations. At start-up the map is filled from the storage and registered. A
 * later change reaches the map and the storage but not the desktop, so registerHotkeys has to
 * follow before a new combination works or an old one stops. A press comes back through the
 * handler given to the desktop, which passes the action to the engine and emits the signal.
 */
#include "app/services/hotkey_service.h"

#include <QStringList>

#include <algorithm>
#include <set>

#include "app/services/global_hotkeys.h"
#include "app/services/orvale_service.h"
#include "app/services/storage_service.h"
#include "tarn_common/log.h"
#include "tarn_common/service_locator.h"
#include "tarnxr_locale/localisation.h"

namespace tarn::app {

namespace {

// init loads the actions listed here; one left out would still be stored by setHotKey but not read
// back at the next start.
constexpr std::array kActions = {
    native::HotKeyAction::backToOrvale, native::HotKeyAction::bringAppToCurrentDisplay,
    native::HotKeyAction::recenter, native::HotKeyAction::togglePause3Dof};
// Flutter-style logical key ids of printable keys are their Unicode code point.
constexpr std::int64_t kLastCodePoint = 0x10FFFF;

// The enumerator's value is the index into the names, so the two must keep the same order. The
// name is also the storage key: changing it loses the binding stored under the old one.
QString name_of(native::HotKeyAction action) {
  return QString::fromUtf8(
      native::Describe<native::HotKeyAction>::members[static_cast<int>(action)]);
}

QString text_of(native::HotKeyAction action) {
  return QStringLiteral("HotKeyAction.") + name_of(action);
}

std::set<HotkeyModifier> modifier_set(const HotkeyRecord& hotkey) {
  return hotkey.modifiers ? std::set(hotkey.modifiers->begin(), hotkey.modifiers->end())
                          : std::set<HotkeyModifier>{};
}

// Physical keys are compared where both records name one, so a usage code and a key id for the
// same key count as equal; otherwise the raw keys are compared. The modifiers are compared as
// sets: control, shift equals shift, control, control.
bool same_combination(const HotkeyRecord& a, const HotkeyRecord& b) {
  const auto key_a = physical_key_of(a.key);
  const auto key_b = physical_key_of(b.key);
  const bool same_key = key_a && key_b ? key_a->code == key_b->code : a.key == b.key;
  return same_key && modifier_set(a) == modifier_set(b);
}

// "control + shift + KeyR".
QString display_name(const HotkeyRecord& hotkey, const input_keys::PhysicalKey& key) {
  QStringList parts;
  for (HotkeyModifier modifier : modifier_set(hotkey))
    parts << QString::fromUtf8(
        json::Describe<HotkeyModifier>::variants[static_cast<int>(modifier)]);
  parts << QString::fromUtf8(input_keys::key_name(key.code));
  return parts.join(QStringLiteral(" + "));
}

}  // namespace

std::optional<input_keys::PhysicalKey> physical_key_of(const HotkeyKey& key) {
  // A usage code decides alone: when it names no key, the key id is not tried.
  if (key.usage_code) {
    // Checked before the cast, which would cut 0x100000004 down to 4 and name a different key.
    if (*key.usage_code < 0 || *key.usage_code > UINT32_MAX) return std::nullopt;
    return input_keys::physical_key_of_hid_usage(static_cast<std::uint32_t>(*key.usage_code));
  }
  // The lower bound leaves out the control characters below the space, 0x20.
  if (key.key_id && *key.key_id >= 0x20 && *key.key_id <= kLastCodePoint)
    return input_keys::physical_key_of_character(static_cast<char32_t>(*key.key_id));
  return std::nullopt;
}

HotkeyService::HotkeyService(StorageService& storage, const common::ServiceLocator& locator,
                             GlobalHotkeys& desktop, QObject* parent)
    : QObject(parent), storage_(storage), locator_(locator), desktop_(desktop) {}

void HotkeyService::init() {
  for (native::HotKeyAction action : kActions) {
    auto hotkey = storage_.hotkey(name_of(action));
    if (!hotkey) continue;
    if (!physical_key_of(hotkey->key)) {
      log::error(
          QStringLiteral("Unreadable hotkey of %1: no such key, removed").arg(text_of(action)));
      // Removed from the storage as well, so the same error does not come back at the next start.
      storage_.setHotkey(name_of(action), std::nullopt);
      continue;
    }
    hotkeys_[action] = std::move(*hotkey);
  }
  registerHotkeys();
}

std::optional<HotkeyRecord> HotkeyService::getHotkey(native::HotKeyAction action) const {
  auto found = hotkeys_.find(action);
  if (found == hotkeys_.end()) return std::nullopt;
  return found->second;
}

std::expected<void, QString> HotkeyService::setHotKey(native::HotKeyAction action,
                                                      const std::optional<HotkeyRecord>& hotkey) {
  if (!hotkey) {
    hotkeys_.erase(action);
    storage_.setHotkey(name_of(action), std::nullopt);
    return {};
  }
  // Tested before either write, so a refused combination leaves the map and the storage as they
  // were.
  if (std::any_of(hotkeys_.begin(), hotkeys_.end(),
                  [&](const auto& bound) { return same_combination(bound.second, *hotkey); }))
    return std::unexpected(locale::text("hotkeyAlreadyAssigned"));
  hotkeys_[action] = *hotkey;
  storage_.setHotkey(name_of(action), *hotkey);
  return {};
}

void HotkeyService::registerHotkeys() {
  // The desktop is emptied first, so calling this again neither registers a binding twice nor
  // keeps one that has been changed or cleared.
  unregisterHotkeys();
  for (const auto& [action, hotkey] : hotkeys_) {
    const auto key = physical_key_of(hotkey.key);
    // setHotKey stores a record without checking its key, so the map can hold one that names none.
    if (!key) {
      log::error(QStringLiteral("Hotkey of %1 names no key: not registered").arg(text_of(action)));
      continue;
    }
    log::debug(QStringLiteral("Registering hotkey: ") + text_of(action) + QStringLiteral(" - ") +
               display_name(hotkey, *key));
    const auto set = modifier_set(hotkey);
    std::vector<HotkeyModifier> modifiers(set.begin(), set.end());
    // The handler holds a copy of the action, not a reference into the map, which may change while
    // the combination stays registered. A refused combination is logged and the loop goes on with
    // the next.
    auto registered = desktop_.register_hotkey(
        {*key, std::move(modifiers)}, [this, action = action] { handle_hot_key_action(action); });
    if (!registered)
      log::error(QStringLiteral("Hotkey %1 not registered: ").arg(text_of(action)) +
                 registered.error());
  }
}

void HotkeyService::unregisterHotkeys() {
  log::debug(QStringLiteral("Unregistering Hotkeys"));
  desktop_.unregister_all();
}

void HotkeyService::handle_hot_key_action(native::HotKeyAction action) {
  log::debug(QStringLiteral("Hotkey action: ") + text_of(action));
  // Without an engine service the message is skipped, but the signal below still goes out.
  if (auto* orvale = locator_.find<OrvaleService>())
    orvale->sendMessageToOrvale(native::server_message::HotKeyAction{action});
  emit hotKeyActionStream(action);
}

}  // namespace tarn::app
