// The hotkey page in a window on the test display with the desktop's real grabs, recorded with
// real key events (xdotool): they reach the grabbing client whatever has the focus, so this runs
// alone.

#include <gtest/gtest.h>

#include <QProcess>

#include "screen_window.h"

namespace tarn::app {
namespace {

constexpr int kPatienceMs = 30000;

void press(const QString& keys) {
  EXPECT_EQ(QProcess::execute("xdotool", {"key", keys}), 0) << keys.toStdString();
}

class ManageHotkeyX11Test : public ::testing::Test, public ScreenWindow {
 protected:
  QStringList caps_of(const char* name) const {
    QQuickItem* caps = find(name);
    return caps ? caps->property("keys").toStringList() : QStringList{};
  }
  // Opens the dialog of `action` and waits until its recorder takes the keys.
  void open_dialog(const char* action) {
    click(action);
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
          QQuickItem* recorder = find("hotkeyRecorder");
          return recorder && recorder->isVisible() && recorder->hasActiveFocus();
        },
        kPatienceMs));
  }
  // Opens the dialog of `action`, presses `keys` (none: records nothing) and OK.
  void assign(const char* action, const QString& keys) {
    open_dialog(action);
    if (!keys.isEmpty()) {
      const QStringList before = caps_of("pendingCaps");
      press(keys);
      ASSERT_TRUE(QTest::qWaitFor([&] { return caps_of("pendingCaps") != before; }, kPatienceMs));
    }
    click("hotkeyOk");
    ASSERT_TRUE(QTest::qWaitFor([&] { return !shows("hotkeyRecorder"); }, kPatienceMs));
  }
  bool refused_once_more(qsizetype& seen) {
    const bool refused = QTest::qWaitFor(
        [&] {
          return bar_texts().size() > seen &&
                 bar_texts().back() == "Exception: Hotkey already assigned";
        },
        kPatienceMs);
    seen = bar_texts().size();
    return refused;
  }
};

TEST_F(ManageHotkeyX11Test, CombinationsAreRecordedRefusedRemovedAndSilentWhileOpen) {
  // Recenter bound to Ctrl+Shift+R before the page opens.
  HotkeyRecord recenter{
      "r", {std::nullopt, 0x00070015}, std::vector{HotkeyModifier::Control, HotkeyModifier::Shift}};
  ASSERT_TRUE(hotkeys.setHotKey(native::HotKeyAction::recenter, recenter));
  hotkeys.registerHotkeys();
  QSignalSpy fired(&hotkeys, &HotkeyService::hotKeyActionStream);

  show("ManageHotkey");
  window.requestActivate();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
  ASSERT_TRUE(wait_shown("hotkey_togglePause3Dof"));
  EXPECT_EQ(caps_of("caps_recenter"), (QStringList{"Ctrl", "Shift", "R"}));
  EXPECT_TRUE(caps_of("caps_backToOrvale").isEmpty());
  EXPECT_TRUE(shows("unassigned"));

  // While the page is open the bound chord reaches the recorder, not the engine.
  open_dialog("hotkey_backToOrvale");
  press("ctrl+shift+r");
  ASSERT_TRUE(QTest::qWaitFor(
      [&] {
        return caps_of("pendingCaps") == QStringList({"Ctrl", "Shift", "R"});
      },
      kPatienceMs));
  EXPECT_EQ(fired.size(), 0);
  click("hotkeyCancel");
  ASSERT_TRUE(QTest::qWaitFor([&] { return !shows("hotkeyRecorder"); }, kPatienceMs));
  EXPECT_TRUE(caps_of("caps_backToOrvale").isEmpty());

  assign("hotkey_backToOrvale", "ctrl+shift+a");
  assign("hotkey_bringAppToCurrentDisplay", "ctrl+shift+b");
  EXPECT_EQ(caps_of("caps_backToOrvale"), (QStringList{"Ctrl", "Shift", "A"}));
  EXPECT_EQ(caps_of("caps_bringAppToCurrentDisplay"), (QStringList{"Ctrl", "Shift", "B"}));
  EXPECT_TRUE(storage.hotkey("backToOrvale"));

  qsizetype seen = bar_texts().size();
  assign("hotkey_bringAppToCurrentDisplay", "ctrl+shift+a");
  EXPECT_TRUE(refused_once_more(seen));
  EXPECT_EQ(caps_of("caps_bringAppToCurrentDisplay"), (QStringList{"Ctrl", "Shift", "B"}));
  // A message on screen is not shown twice: the next refusal comes once it has gone.
  ASSERT_TRUE(QTest::qWaitFor([&] { return ui.displayed("error").isEmpty(); }, kPatienceMs));
  assign("hotkey_bringAppToCurrentDisplay", "");
  EXPECT_TRUE(refused_once_more(seen)) << "OK without recording offers the same combination";

  click("hotkey_recenter");
  ASSERT_TRUE(wait_shown("hotkeyRemove"));
  for (const char* code : kScreenLanguages) {
    language_switch.select(code);
    photograph("manage_hotkey_dialog");
  }
  click("hotkeyRemove");
  ASSERT_TRUE(QTest::qWaitFor([&] { return caps_of("caps_recenter").isEmpty(); }, kPatienceMs));
  EXPECT_FALSE(storage.hotkey("recenter"));
  for (const char* code : kScreenLanguages) {
    language_switch.select(code);
    photograph("manage_hotkey");
  }

  // Closed: the assigned combinations are grabbed again, the removed one is not.
  router.go("HomeView", {}, false);
  ASSERT_TRUE(wait_shown("HomeView"));
  ASSERT_TRUE(QTest::qWaitFor(
      [&] { return home.log_text().contains("Registering hotkey: HotKeyAction.backToOrvale"); },
      kPatienceMs));
  press("ctrl+shift+r");
  press("ctrl+shift+a");
  ASSERT_TRUE(QTest::qWaitFor([&] { return fired.size() == 1; }, kPatienceMs));
  EXPECT_EQ(fired.at(0).at(0).value<native::HotKeyAction>(), native::HotKeyAction::backToOrvale);
}

}  // namespace
}  // namespace tarn::app
