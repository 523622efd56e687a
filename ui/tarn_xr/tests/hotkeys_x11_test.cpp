// Global hotkeys on the test display, pressed with real key events (xdotool): they reach the
// grabbing client whatever has the focus, so each test has a display of its own.

#include <gtest/gtest.h>
#include <xcb/xcb.h>

#include <QDir>
#include <QFile>
#include <QKeyEvent>
#include <QProcess>
#include <QQuickWindow>
#include <QTest>
#include <QWindow>

#include <memory>

#include "app/services/global_hotkeys.h"
#include "app/services/hotkey_service.h"
#include "app/services/native_bridge_service.h"
#include "app/services/orvale_service.h"
#include "app/services/storage_service.h"
#include "main/app_root.h"
#include "real_native_host.h"
#include "test_support.h"

namespace tarn::app {
namespace {

// An upper limit, not a delay: each wait ends as soon as its condition holds, so only a failing
// test takes this long.
constexpr int kPatienceMs = 60000;

// Returns once xdotool has exited, which says nothing about whether the event has been handled;
// callers therefore wait for its effect.
void press(const QString& keys) {
  EXPECT_EQ(QProcess::execute("xdotool", {"key", keys}), 0) << keys.toStdString();
}

// Asks the server for the real lock state. xset pads its columns with a varying number of spaces,
// so they are collapsed before the text is searched.
bool num_lock_on() {
  QProcess xset;
  xset.start("xset", {"q"});
  EXPECT_TRUE(xset.waitForFinished(kPatienceMs));
  return QString::fromLatin1(xset.readAllStandardOutput()).simplified().contains("Num Lock: on");
}

// Dereferences the lookup unchecked, so it may be given only codes that have a physical key.
KeyChord chord(input_keys::KeyCode code, std::vector<HotkeyModifier> modifiers) {
  return {*input_keys::physical_key(code), std::move(modifiers)};
}

// A window that counts the key presses it is given.
class KeyWindow : public QWindow {
 public:
  int presses_of(int key) const {
    return static_cast<int>(std::count(keys.begin(), keys.end(), key));
  }

 protected:
  void keyPressEvent(QKeyEvent* event) override { keys.push_back(event->key()); }

 private:
  std::vector<int> keys;
};

// Qt needs its application object before a window or an event wait can work, so it is ensured
// before any test body runs.
class HotkeysX11Test : public ::testing::Test {
 protected:
  HotkeysX11Test() { ui_testing::ensure_application(); }
};

TEST_F(HotkeysX11Test, AGrabbedChordReachesOnlyUsUntilUnregistered) {
  KeyWindow window;
  window.setGeometry(0, 0, 300, 200);
  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  // Key events go to the focused window. Without waiting for activation, a missing R could just
  // mean that the window had no focus.
  window.requestActivate();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&window));

  X11GlobalHotkeys hotkeys;
  int pressed = 0;
  ASSERT_TRUE(hotkeys.register_hotkey(
      chord(input_keys::KeyCode::KeyR, {HotkeyModifier::Control, HotkeyModifier::Shift}),
      [&] { ++pressed; }));
  press("ctrl+shift+r");
  ASSERT_TRUE(QTest::qWaitFor([&] { return pressed == 1; }, kPatienceMs));
  // The grab took it: a key the window does get shows that its events were read by now.
  press("x");
  ASSERT_TRUE(QTest::qWaitFor([&] { return window.presses_of(Qt::Key_X) == 1; }, kPatienceMs));
  EXPECT_EQ(window.presses_of(Qt::Key_R), 0);

  hotkeys.unregister_all();
  press("ctrl+shift+r");
  ASSERT_TRUE(QTest::qWaitFor([&] { return window.presses_of(Qt::Key_R) == 1; }, kPatienceMs));
  // The window received the second chord, and the count is still 1, so the old callback is really
  // gone.
  EXPECT_EQ(pressed, 1);
}

TEST_F(HotkeysX11Test, AChordAnotherClientHoldsIsRefusedAndFnHasNoModifier) {
  // A connection of its own makes this a different X client; the server refuses a key grab only
  // when another client holds the same combination.
  xcb_connection_t* other = xcb_connect(nullptr, nullptr);
  ASSERT_FALSE(xcb_connection_has_error(other));
  const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(other)).data->root;
  const auto key_p = *input_keys::physical_key(input_keys::KeyCode::KeyP);
  // The checked form waits for the server's answer, so the rival grab is in place before ours is
  // tried. A null result means success.
  xcb_generic_error_t* grabbed = xcb_request_check(
      other, xcb_grab_key_checked(other, 1, root, XCB_MOD_MASK_CONTROL | XCB_MOD_MASK_1,
                                  key_p.x_keycode, XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC));
  ASSERT_EQ(grabbed, nullptr);

  X11GlobalHotkeys hotkeys;
  auto refused = hotkeys.register_hotkey(
      chord(input_keys::KeyCode::KeyP, {HotkeyModifier::Control, HotkeyModifier::Alt}), [] {});
  ASSERT_FALSE(refused);
  EXPECT_EQ(refused.error(), "another program holds the combination");
  // Fn is refused by name before the key matters: the P key itself is fine, but there is no
  // modifier bit to grab it with.
  auto fn = hotkeys.register_hotkey(chord(input_keys::KeyCode::KeyP, {HotkeyModifier::Fn}), [] {});
  ASSERT_FALSE(fn);
  EXPECT_EQ(fn.error(), "\"fn\" has no X modifier");
  // What was refused holds nothing: once the server has let the other client's grab go (it does
  // so on its own time after the disconnect), ours is free to take.
  xcb_disconnect(other);
  // Tries again until one attempt succeeds. That works only if a refused attempt leaves nothing
  // behind.
  EXPECT_TRUE(QTest::qWaitFor(
      [&] {
        return hotkeys
            .register_hotkey(
                chord(input_keys::KeyCode::KeyP, {HotkeyModifier::Control, HotkeyModifier::Alt}),
                [] {})
            .has_value();
      },
      10000));
}

// The whole UI host: a stored binding, pressed with NumLock off and on, reaches the engine's
// socket once per press.
TEST_F(HotkeysX11Test, ABoundChordSendsItsActionToTheEngineWithNumLockOffOrOn) {
  TestHome home;
  // Leaves access to the owner alone, as an XDG runtime directory requires; the engine's socket is
  // created in it.
  QFile::setPermissions(home.path("xdg_runtime_dir"),
                        QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  // Usage code 458773 is 0x00070015, the R key pressed below as ctrl+shift+r. The second record
  // cannot be read, which must be logged without keeping the first from working.
  home.write_preferences(
      R"({"hotkey_recenter": "{\"identifier\":\"r\",\"key\":{\"usageCode\":458773},\"modifiers\":[\"control\",\"shift\"],\"scope\":\"system\"}",
                             "hotkey_backToOrvale": "{\"identifier\":\"b\",\"key\":{\"keyId\":4294969355},\"modifiers\":[\"alt\"]}"})");
  QQuickWindow window;
  window.setGeometry(10, 10, 1280, 720);
  HostContext host;
  host.window = &window;
  host.program_folder = home.path("program");
  host.quit = [] {};
  QDir().mkpath(host.program_folder);
  // The library has to be in the program folder before the root starts, as the host is told of
  // that folder only.
  QFile::link(QStringLiteral(BRISEL_LIBRARY), host.program_folder + "/libbrisel.so");
  auto root = std::make_unique<AppRoot>(host);
  ASSERT_TRUE(root->start());
  // The script below connects once and does not retry, so the server must be listening before it
  // runs.
  ASSERT_TRUE(QTest::qWaitFor(
      [&] { return home.app_log_text().contains("ArSocket: Server started"); }, kPatienceMs));
  EXPECT_TRUE(home.app_log_text().contains("Unreadable hotkey of HotKeyAction.backToOrvale"));

  // A connected engine without a selected device is stopped by the device service.
  ASSERT_TRUE(select_virtual_glasses(root->locator().get<NativeBridgeService>(), kPatienceMs));

  int announced = 0;
  QObject::connect(&root->locator().get<HotkeyService>(), &HotkeyService::hotKeyActionStream,
                   [&](native::HotKeyAction action) {
                     EXPECT_EQ(action, native::HotKeyAction::recenter);
                     ++announced;
                   });
  // A small client plays the engine: it connects to the socket and echoes only lines that mention
  // HotKeyAction. "-u" turns off buffering, since output to a pipe would otherwise be held back
  // and the waits would run out.
  QProcess engine;
  engine.start("/usr/bin/python3", {"-u", "-c",
                                    "import socket, sys\n"
                                    "s = socket.socket(socket.AF_UNIX)\n"
                                    "s.connect(sys.argv[1])\n"
                                    "for line in s.makefile():\n"
                                    "    if 'HotKeyAction' in line:\n"
                                    "        print(line.strip())\n",
                                    home.path("xdg_runtime_dir/tarnxr.sock")});
  ASSERT_TRUE(engine.waitForStarted());
  QStringList lines;
  // Each read hands over only what is new, so lines are collected and the total returned: 1 after
  // the first chord, 2 after the second.
  auto read_lines = [&] {
    lines += QString::fromUtf8(engine.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
    return lines.size();
  };
  auto& orvale = root->locator().get<OrvaleService>();
  // An action sent before the client is connected would have no receiver, so no key is pressed
  // until then.
  ASSERT_TRUE(QTest::qWaitFor([&] { return orvale.isOrvaleConnected(); }, kPatienceMs))
      << engine.readAllStandardError().toStdString() << home.app_log_text().toStdString();

  press("ctrl+shift+r");
  ASSERT_TRUE(QTest::qWaitFor([&] { return read_lines() == 1; }, kPatienceMs))
      << home.app_log_text().toStdString();
  // The first press counts as the NumLock-off case only if the lock was off. X reports the lock as
  // one more modifier and matches grabs exactly, so a grab for control and shift alone would miss
  // the chord once NumLock is on.
  ASSERT_FALSE(num_lock_on());
  press("Num_Lock");
  // The lock must be in force before the chord is pressed again, or the second press would repeat
  // the first case.
  ASSERT_TRUE(QTest::qWaitFor([] { return num_lock_on(); }, kPatienceMs));
  press("ctrl+shift+r");
  press("Num_Lock");
  ASSERT_TRUE(QTest::qWaitFor([&] { return read_lines() == 2; }, kPatienceMs));
  EXPECT_EQ(lines,
            (QStringList{R"({"HotKeyAction":"Recenter"})", R"({"HotKeyAction":"Recenter"})"}));
  // Exactly two: a chord grabbed for several lock states must still fire once per press.
  EXPECT_EQ(announced, 2);
  // The script reads until its socket closes, so it is ended here and then waited for.
  engine.kill();
  engine.waitForFinished();
}

}  // namespace
}  // namespace tarn::app
