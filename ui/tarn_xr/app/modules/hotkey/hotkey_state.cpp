/*
 * Turns key presses into combinations, shows combinations as key caps, and runs the dialog that
 * assigns them to the listed actions. attach() switches the global hotkeys off and the destructor
 * registers them again, so the hotkey service has to outlive the state. In between, the dialog
 * lives in choosing_ and pending_: choose() fills both, record() replaces the pending combination,
 * and confirm() or remove() hand over to assign(), which closes the dialog before it asks the
 * service to store anything.
 */
#include "app/modules/hotkey/hotkey_state.h"

#include <QUuid>
#include <QVariantMap>

#include <algorithm>
#include <array>

#include "app/services/hotkey_service.h"
#include "input_keys/physical_keys.h"
#include "tarn_common/qml_services.h"
#include "tarn_common/ui.h"

namespace tarn::app {

namespace {

struct Action {
  native::HotKeyAction action;
  const char* name;
  const char* label;
};

// A position in this table is the index that choose() takes and the row that actions() returns, so
// a reordering moves both together.
constexpr std::array<Action, 4> kActions = {{
    {native::HotKeyAction::backToOrvale, "backToOrvale", "hotkeyBackToOrvale"},
    {native::HotKeyAction::bringAppToCurrentDisplay, "bringAppToCurrentDisplay",
     "hotkeyBringAppToDisplay"},
    {native::HotKeyAction::recenter, "recenter", "hotkeyRecenter"},
    {native::HotKeyAction::togglePause3Dof, "togglePause3Dof", "hotkeyTogglePause3Dof"},
}};

struct ModifierCap {
  HotkeyModifier modifier;
  const char* cap;
};

// The caps appear in this order whatever order the record lists its modifiers in.
// recorded_hotkey() adds neither Caps Lock nor Fn, so those two caps show only for records that
// came about another way.
constexpr std::array<ModifierCap, 6> kModifierCaps = {{
    {HotkeyModifier::Control, "Ctrl"},
    {HotkeyModifier::Shift, "Shift"},
    {HotkeyModifier::Alt, "Alt"},
    {HotkeyModifier::Meta, "Meta"},
    {HotkeyModifier::CapsLock, "Caps Lock"},
    {HotkeyModifier::Fn, "Fn"},
}};

// "KeyA" is "A", "Digit1" is "1"; other keys keep their names.
QString key_cap(input_keys::KeyCode code) {
  QString name = QString::fromUtf8(input_keys::key_name(code));
  for (QLatin1StringView prefix : {QLatin1StringView("Key"), QLatin1StringView("Digit")}) {
    // The size test lets the prefix go only when exactly one character follows it, so a longer
    // name that happens to begin with "Key" stays whole.
    if (name.startsWith(prefix) && name.size() == prefix.size() + 1) return name.mid(prefix.size());
  }
  return name;
}

bool is_modifier_key(input_keys::KeyCode code) {
  using enum input_keys::KeyCode;
  return code == ControlLeft || code == ControlRight || code == ShiftLeft || code == ShiftRight ||
         code == AltLeft || code == AltRight || code == SuperLeft || code == SuperRight ||
         code == CapsLock;
}

}  // namespace

QStringList key_caps(const HotkeyRecord& hotkey) {
  const auto key = physical_key_of(hotkey.key);
  if (!key) return {};
  QStringList caps;
  // Stands in for an absent modifier list, and is a named local so that the reference below has
  // something to refer to for the whole loop.
  const std::vector<HotkeyModifier> none;
  const auto& modifiers = hotkey.modifiers ? *hotkey.modifiers : none;
  for (const ModifierCap& modifier : kModifierCaps) {
    if (std::ranges::find(modifiers, modifier.modifier) != modifiers.end())
      caps << QString::fromLatin1(modifier.cap);
  }
  caps << key_cap(key->code);
  return caps;
}

std::optional<HotkeyRecord> recorded_hotkey(quint32 native_scan_code,
                                            Qt::KeyboardModifiers modifiers) {
  // The cast below keeps only eight bits: without this test a code of 0x126 would be taken for
  // keycode 0x26 and record the wrong key.
  if (native_scan_code > 0xFF) return std::nullopt;
  const auto key =
      input_keys::physical_key_of_x_keycode(static_cast<std::uint8_t>(native_scan_code));
  if (!key || is_modifier_key(key->code)) return std::nullopt;
  HotkeyRecord hotkey;
  // Each recording gets an identifier of its own, even when the same keys are pressed again.
  hotkey.identifier = QUuid::createUuid().toString(QUuid::WithoutBraces).toStdString();
  hotkey.key.usage_code = key->hid_usage;
  std::vector<HotkeyModifier> held;
  if (modifiers & Qt::ControlModifier) held.push_back(HotkeyModifier::Control);
  if (modifiers & Qt::ShiftModifier) held.push_back(HotkeyModifier::Shift);
  if (modifiers & Qt::AltModifier) held.push_back(HotkeyModifier::Alt);
  if (modifiers & Qt::MetaModifier) held.push_back(HotkeyModifier::Meta);
  // A key pressed alone gets an empty list, not an absent one; key_caps() treats the two alike.
  hotkey.modifiers = std::move(held);
  return hotkey;
}

HotkeyState::HotkeyState(QObject* parent) : QObject(parent) {}

HotkeyState::~HotkeyState() {
  // Without a successful attach() nothing was switched off here, so there is nothing to register.
  if (hotkeys_) hotkeys_->registerHotkeys();
}

void HotkeyState::componentComplete() {
  QQmlEngine* engine = qmlEngine(this);
  auto* hotkeys = engine ? common::service_for<HotkeyService>(engine) : nullptr;
  auto* ui = engine ? common::service_for<common::Ui>(engine) : nullptr;
  // Both services or none: assign() uses the two pointers without testing them.
  if (hotkeys && ui) attach(*hotkeys, *ui);
}

void HotkeyState::attach(HotkeyService& hotkeys, common::Ui& ui) {
  hotkeys_ = &hotkeys;
  ui_ = &ui;
  hotkeys_->unregisterHotkeys();
  emit actionsChanged();
}

// Asks the service afresh on every call and keeps no copy, so a changed assignment reaches the
// page only once actionsChanged is emitted.
QVariantList HotkeyState::actions() const {
  QVariantList list;
  for (const Action& action : kActions) {
    QStringList caps;
    if (hotkeys_) {
      if (auto hotkey = hotkeys_->getHotkey(action.action)) caps = key_caps(*hotkey);
    }
    list.append(QVariantMap{{"name", QString::fromLatin1(action.name)},
                            {"label", QString::fromLatin1(action.label)},
                            {"caps", caps}});
  }
  return list;
}

QStringList HotkeyState::pendingCaps() const {
  return pending_ ? key_caps(*pending_) : QStringList{};
}

void HotkeyState::choose(int index) {
  if (!hotkeys_ || index < 0 || index >= static_cast<int>(kActions.size())) return;
  choosing_ = index;
  pending_ = hotkeys_->getHotkey(kActions[static_cast<std::size_t>(index)].action);
  emit pendingChanged();
}

void HotkeyState::record(quint32 nativeScanCode, int modifiers) {
  if (choosing_ < 0) return;
  auto hotkey = recorded_hotkey(nativeScanCode, Qt::KeyboardModifiers(modifiers));
  // A press that gives no combination leaves the earlier pending one as it was.
  if (!hotkey) return;
  pending_ = std::move(hotkey);
  emit pendingChanged();
}

void HotkeyState::confirm() {
  // The copy is needed because assign() takes a reference and closes the dialog first, which
  // empties pending_. Given pending_ itself, it would pass an empty value on to the service.
  const auto pending = pending_;
  if (pending) {
    assign(pending);
  } else {
    close_dialog();
  }
}

void HotkeyState::cancel() {
  close_dialog();
}

void HotkeyState::remove() {
  assign(std::nullopt);
}

// An empty `hotkey` is how remove() clears an assignment. An open dialog implies that attach() has
// run, since choose() refuses without a service, so the first test also covers both pointers.
void HotkeyState::assign(const std::optional<HotkeyRecord>& hotkey) {
  if (choosing_ < 0) return;
  // Read before close_dialog(), which sets choosing_ back to -1.
  const native::HotKeyAction action = kActions[static_cast<std::size_t>(choosing_)].action;
  close_dialog();
  // The dialog is already closed when a refusal is reported, and actionsChanged is then not
  // emitted.
  if (auto set = hotkeys_->setHotKey(action, hotkey); !set) {
    ui_->presentError(QStringLiteral("Exception: ") + set.error());
    return;
  }
  emit actionsChanged();
}

void HotkeyState::close_dialog() {
  choosing_ = -1;
  pending_.reset();
  emit pendingChanged();
}

}  // namespace tarn::app
