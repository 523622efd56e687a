#include <gtest/gtest.h>

#include "app/services/global_hotkeys.h"
#include "app/services/hotkey_service.h"
#include "engine_services_home.h"
#include "tarn_common/service_locator.h"

namespace tarn::app {
namespace {

using native::HotKeyAction;

// The desktop's side: what is registered, and a press of it.
class RecordingHotkeys : public GlobalHotkeys {
 public:
  // Accepts every chord, even a repeated one, so a service that registers twice shows up as a
  // longer list.
  std::expected<void, QString> register_hotkey(const KeyChord& chord,
                                               std::function<void()> on_press) override {
    registered.push_back({chord, std::move(on_press)});
    return {};
  }
  // The count tells a list that was cleared and filled again from one that was never touched.
  void unregister_all() override {
    registered.clear();
    ++unregistrations;
  }

  struct Entry {
    KeyChord chord;
    std::function<void()> on_press;
  };
  std::vector<Entry> registered;
  int unregistrations = 0;
};

// Names the key by its usage code alone and leaves the character empty; the test of taken
// combinations needs that difference.
HotkeyRecord hotkey(std::int64_t usage, std::vector<HotkeyModifier> modifiers) {
  return {"id", {std::nullopt, usage}, std::move(modifiers), HotkeyScope::System};
}

constexpr std::int64_t kKeyR = 0x00070015;
constexpr std::int64_t kKeyP = 0x00070013;

// OrvaleService is initialised and added to the locator before any HotkeyService exists, since the
// service under test is handed only the locator. The locator gets the fixture's own object, so a
// service must not outlive the fixture.
class HotkeyServiceTest : public ::testing::Test, public EngineServicesHome {
 protected:
  HotkeyServiceTest() {
    orvale.init();
    locator.add(orvale, "OrvaleService");
  }
  // Other messages may have gone to the native library too; these are skipped and the order of the
  // actions is kept.
  std::vector<HotKeyAction> actions() const {
    std::vector<HotKeyAction> sent;
    for (const auto& message : native.sent) {
      if (const auto* m = std::get_if<native::server_message::HotKeyAction>(&message))
        sent.push_back(m->action);
    }
    return sent;
  }
  // Registration happens in init(), so a test must store its bindings before calling this.
  std::unique_ptr<HotkeyService> start() {
    auto service = std::make_unique<HotkeyService>(storage, locator, desktop);
    service->init();
    return service;
  }

  OrvaleService orvale{storage, files, ui, native, options};
  common::ServiceLocator locator;
  RecordingHotkeys desktop;
};

TEST_F(HotkeyServiceTest, NoStoredHotkeysRegisterNothing) {
  auto service = start();
  EXPECT_TRUE(desktop.registered.empty());
  for (auto action : {HotKeyAction::backToOrvale, HotKeyAction::bringAppToCurrentDisplay,
                      HotKeyAction::recenter, HotKeyAction::togglePause3Dof})
    EXPECT_FALSE(service->getHotkey(action));
}

TEST_F(HotkeyServiceTest, APressSendsTheActionOnceAndAnnouncesIt) {
  storage.setHotkey("recenter", hotkey(kKeyR, {HotkeyModifier::Control, HotkeyModifier::Shift}));
  auto service = start();
  ASSERT_EQ(desktop.registered.size(), 1u);
  EXPECT_EQ(desktop.registered[0].chord.key.code, input_keys::KeyCode::KeyR);
  EXPECT_EQ(desktop.registered[0].chord.modifiers,
            (std::vector<HotkeyModifier>{HotkeyModifier::Control, HotkeyModifier::Shift}));
  std::vector<HotKeyAction> announced;
  // Connected before the press, because a signal emitted earlier would be lost.
  QObject::connect(service.get(), &HotkeyService::hotKeyActionStream,
                   [&](HotKeyAction action) { announced.push_back(action); });
  desktop.registered[0].on_press();
  EXPECT_EQ(actions(), std::vector{HotKeyAction::recenter});
  EXPECT_EQ(announced, std::vector{HotKeyAction::recenter});
  EXPECT_TRUE(home.log_text().contains(
      "Registering hotkey: HotKeyAction.recenter - control + shift + KeyR"));
  EXPECT_TRUE(home.log_text().contains("Hotkey action: HotKeyAction.recenter"));
}

TEST_F(HotkeyServiceTest, ATakenCombinationIsRefusedAndBothBindingsStay) {
  // The binding is held by usage code, while the rival below names the same key as 'p' and lists
  // Alt twice. They must compare equal as combinations: one physical key, one set of modifiers.
  const auto pause = hotkey(kKeyP, {HotkeyModifier::Alt});
  storage.setHotkey("togglePause3Dof", pause);
  storage.setHotkey("recenter", hotkey(kKeyR, {HotkeyModifier::Alt}));
  auto service = start();
  // The same key by its character, the modifiers in another order and repeated.
  const HotkeyRecord same_as_pause{"other",
                                   {'p', std::nullopt},
                                   std::vector{HotkeyModifier::Alt, HotkeyModifier::Alt},
                                   HotkeyScope::System};
  // Even togglePause3Dof, which already holds this combination, is refused, so the check does not
  // exempt the action being set.
  for (auto action : {HotKeyAction::recenter, HotKeyAction::togglePause3Dof}) {
    auto refused = service->setHotKey(action, same_as_pause);
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.error(), "Hotkey already assigned");
  }
  EXPECT_EQ(service->getHotkey(HotKeyAction::togglePause3Dof), pause);
  EXPECT_EQ(service->getHotkey(HotKeyAction::recenter)->key.usage_code, kKeyR);
  EXPECT_EQ(storage.hotkey("togglePause3Dof"), pause);
  // Another modifier set is another combination.
  EXPECT_TRUE(service->setHotKey(HotKeyAction::backToOrvale,
                                 hotkey(kKeyP, {HotkeyModifier::Alt, HotkeyModifier::Shift})));
}

TEST_F(HotkeyServiceTest, ClearingABindingRemovesItsKeyAndTheNextStartRegistersTheOthers) {
  storage.setHotkey("recenter", hotkey(kKeyR, {HotkeyModifier::Control}));
  storage.setHotkey("backToOrvale", hotkey(kKeyP, {HotkeyModifier::Control}));
  {
    // The inner scope destroys the first service before a second one starts on the same storage
    // and desktop.
    auto service = start();
    EXPECT_EQ(desktop.registered.size(), 2u);
    ASSERT_TRUE(service->setHotKey(HotKeyAction::recenter, std::nullopt));
    EXPECT_FALSE(storage.hotkey("recenter"));
    // Setting does not register.
    EXPECT_EQ(desktop.registered.size(), 2u);
  }
  auto service = start();
  // One entry, not three: starting clears the two old registrations and then adds only the binding
  // that is left.
  ASSERT_EQ(desktop.registered.size(), 1u);
  EXPECT_EQ(desktop.registered[0].chord.key.code, input_keys::KeyCode::KeyP);
}

TEST_F(HotkeyServiceTest, UnreadableStoredHotkeysAreDroppedWhileTheOthersRegister) {
  // One record is broken JSON, two parse but give no usable key binding, and only "recenter" is
  // good: its keyId 114 is the character code of 'r', which leads to KeyR.
  home.write_preferences(R"({
    "hotkey_backToOrvale": "{not json",
    "hotkey_bringAppToCurrentDisplay": "{\"identifier\":\"a\",\"key\":{\"keyId\":4294969355},\"modifiers\":null}",
    "hotkey_recenter": "{\"identifier\":\"b\",\"key\":{\"keyId\":114},\"modifiers\":[\"control\",\"shift\"]}",
    "hotkey_togglePause3Dof": "{\"identifier\":\"c\",\"key\":{\"usageCode\":1},\"modifiers\":[]}"
  })");
  // A second storage, opened after the file is written, so that it reads these records.
  StorageService reopened{home.preferences_file().toStdString()};
  reopened.init();
  HotkeyService service(reopened, locator, desktop);
  service.init();
  ASSERT_EQ(desktop.registered.size(), 1u);
  EXPECT_EQ(desktop.registered[0].chord.key.code, input_keys::KeyCode::KeyR);
  EXPECT_TRUE(service.getHotkey(HotKeyAction::recenter));
  for (const char* name : {"backToOrvale", "bringAppToCurrentDisplay", "togglePause3Dof"})
    EXPECT_FALSE(reopened.hotkey(name)) << name;
  // Three bindings are dropped, but this message appears for only two of them.
  EXPECT_EQ(home.log_text().count("Unreadable hotkey of "), 2);
}

TEST_F(HotkeyServiceTest, RegisteringUnregistersFirst) {
  storage.setHotkey("recenter", hotkey(kKeyR, {HotkeyModifier::Control}));
  auto service = start();
  service->registerHotkeys();
  EXPECT_EQ(desktop.registered.size(), 1u);
  // init() accounts for the first clearing and the explicit call for the second; without it the
  // list would hold the same chord twice.
  EXPECT_EQ(desktop.unregistrations, 2);
}

}  // namespace
}  // namespace tarn::app
