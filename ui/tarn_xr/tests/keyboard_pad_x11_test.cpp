// The move pad's keyboard tile with real keys (xdotool on the test display): they go to the
// window that holds the keyboard, so each test has a display of its own.

#include <gtest/gtest.h>

#include <QProcess>
#include <QRegularExpression>

#include "app/modules/orvale_controls/orvale_controls_state.h"
#include "orvale_controls_fixture.h"

namespace tarn::app {
namespace {

constexpr int kPatienceMs = 30000;
using native::server_message::KeyboardInput;

void xdotool(const QStringList& args) {
  EXPECT_EQ(QProcess::execute("xdotool", args), 0) << args.join(' ').toStdString();
}

// Switches the display's keyboard layout and puts the first one back when it goes.
class LayoutSwitch {
 public:
  LayoutSwitch() {
    QProcess query;
    query.start("setxkbmap", {"-query"});
    EXPECT_TRUE(query.waitForFinished(-1));
    const auto found =
        QRegularExpression(R"(^layout:\s*(\S+))", QRegularExpression::MultilineOption)
            .match(QString::fromLatin1(query.readAllStandardOutput()));
    first_ = found.hasMatch() ? found.captured(1) : QStringLiteral("us");
  }
  ~LayoutSwitch() { select(first_); }
  void select(const QString& layout) {
    EXPECT_EQ(QProcess::execute("setxkbmap", {"-layout", layout}), 0) << layout.toStdString();
  }

 private:
  QString first_;
};

class KeyboardPadX11Test : public OrvaleControlsFixture {
 protected:
  void SetUp() override {
    OrvaleControlsFixture::SetUp();
    ASSERT_TRUE(place("OrvaleButtons { width: parent.width }"));
    state = panel->findChild<OrvaleControlsState*>();
    ASSERT_TRUE(state);
    window.requestActivate();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
  }
  std::vector<KeyboardInput> keys() const { return sent<KeyboardInput>(); }
  ::testing::AssertionResult wait_keys(const std::vector<KeyboardInput>& expected) {
    if (QTest::qWaitFor([&] { return keys() == expected; }, kPatienceMs))
      return ::testing::AssertionSuccess();
    auto failure = ::testing::AssertionFailure() << "sent:";
    for (const auto& [key, down] : keys())
      failure << " " << key << (down ? " down" : " up");
    return failure;
  }
  static bool cursor_hidden() {
    const QCursor* cursor = QGuiApplication::overrideCursor();
    return cursor && cursor->shape() == Qt::BlankCursor;
  }
  // The engine linked, and with it the connected controls and their tile.
  void link_pad() {
    link_up();
    ASSERT_TRUE(wait_shown("keyboardPad"));
  }
  void capture() {
    click("keyboardPad");
    ASSERT_TRUE(QTest::qWaitFor([&] { return state->keyboardCaptured(); }, kPatienceMs));
  }

  OrvaleControlsState* state = nullptr;
};

TEST_F(KeyboardPadX11Test, AHeldKeyIsOnePressAndOneReleaseAndEscEndsTheCapture) {
  state->captureKeyboard(&window);
  EXPECT_FALSE(state->keyboardCaptured()) << "no engine linked";
  link_pad();
  EXPECT_EQ(text_of("keyboardPadCaption"), "Capture");

  capture();
  EXPECT_TRUE(cursor_hidden());
  EXPECT_EQ(text_of("keyboardPadCaption"), "Esc");
  // Held for two seconds: X repeats it meanwhile.
  xdotool({"keydown", "w"});
  ASSERT_TRUE(wait_keys({{"KeyW", true}}));
  QTest::qWait(2000);
  xdotool({"keyup", "w"});
  ASSERT_TRUE(wait_keys({{"KeyW", true}, {"KeyW", false}}));

  // Esc while W is held: W is released, Esc itself is not sent.
  xdotool({"keydown", "w"});
  ASSERT_TRUE(wait_keys({{"KeyW", true}, {"KeyW", false}, {"KeyW", true}}));
  xdotool({"key", "Escape"});
  ASSERT_TRUE(QTest::qWaitFor([&] { return !state->keyboardCaptured(); }, kPatienceMs));
  EXPECT_EQ(keys(), (std::vector<KeyboardInput>{
                        {"KeyW", true}, {"KeyW", false}, {"KeyW", true}, {"KeyW", false}}));
  EXPECT_FALSE(cursor_hidden());
  EXPECT_TRUE(state->keys().held().empty());
  xdotool({"keyup", "w"});

  // A key the pad does not send is swallowed; the apostrophe key is "Quote".
  capture();
  xdotool({"key", "F13", "apostrophe"});
  ASSERT_TRUE(QTest::qWaitFor([&] { return keys().size() == 6; }, kPatienceMs));
  EXPECT_EQ(keys()[4], (KeyboardInput{"Quote", true}));
  EXPECT_EQ(keys()[5], (KeyboardInput{"Quote", false}));
}

TEST_F(KeyboardPadX11Test, OtherLayoutsSendTheKeysByTheirPlace) {
  link_pad();
  capture();
  LayoutSwitch layouts;
  layouts.select("de");
  // The key right of L (Ö here), and the key that types Y here, where a US keyboard has Z.
  xdotool({"key", "47"});
  xdotool({"key", "y"});
  EXPECT_TRUE(
      wait_keys({{"Semicolon", true}, {"Semicolon", false}, {"KeyZ", true}, {"KeyZ", false}}));
  xdotool({"key", "Escape"});
  EXPECT_TRUE(QTest::qWaitFor([&] { return !state->keyboardCaptured(); }, kPatienceMs));
}

TEST_F(KeyboardPadX11Test, ALostLinkEndsTheCaptureWithoutReleasesAndLosingTheFocusReleases) {
  link_pad();
  capture();
  xdotool({"keydown", "w"});
  ASSERT_TRUE(wait_keys({{"KeyW", true}}));
  orvale.stopOrvaleProcessIfRunning();
  ASSERT_TRUE(QTest::qWaitFor([&] { return !state->keyboardCaptured(); }, kPatienceMs));
  EXPECT_TRUE(state->keys().held().empty());
  EXPECT_FALSE(cursor_hidden());
  xdotool({"keyup", "w"});
  EXPECT_EQ(keys(), (std::vector<KeyboardInput>{{"KeyW", true}}));

  // Another window takes the focus: the held key is released.
  link_pad();
  capture();
  xdotool({"keydown", "a"});
  ASSERT_TRUE(wait_keys({{"KeyW", true}, {"KeyA", true}}));
  QWindow other;
  other.setGeometry(100, 100, 200, 200);
  other.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&other));
  other.requestActivate();
  ASSERT_TRUE(QTest::qWaitFor([&] { return !state->keyboardCaptured(); }, kPatienceMs));
  EXPECT_EQ(keys().back(), (KeyboardInput{"KeyA", false}));
  xdotool({"keyup", "a"});
}

TEST_F(KeyboardPadX11Test, ControlsRemovedWhileCapturingReleaseTheHeldKeysAndTheWindow) {
  link_pad();
  capture();
  xdotool({"keydown", "shift"});
  ASSERT_TRUE(wait_keys({{"ShiftLeft", true}}));
  panel.reset();
  EXPECT_EQ(keys(), (std::vector<KeyboardInput>{{"ShiftLeft", true}, {"ShiftLeft", false}}));
  EXPECT_FALSE(cursor_hidden());
  xdotool({"keyup", "shift"});
}

TEST_F(KeyboardPadX11Test, TheTileTheHelpAndTheCaptureInEveryLanguage) {
  link_pad();
  click("keyboardPadHelp");
  ASSERT_TRUE(wait_shown("keyboardPadHelpOk"));
  for (const char* code : kScreenLanguages) {
    language_switch.select(code);
    photograph("keyboard_pad_help");
  }
  language_switch.select("en");
  click("keyboardPadHelpOk");
  ASSERT_TRUE(QTest::qWaitFor([&] { return !popup_shown(); }, kPatienceMs));
  EXPECT_FALSE(state->keyboardCaptured()) << "the help button does not capture";

  // The tooltips, over the tile beside its help button.
  const QPoint over_tile = find("keyboardPad")->mapToScene(QPointF(20, 50)).toPoint();
  QTest::mouseMove(&window, over_tile);
  ASSERT_TRUE(QTest::qWaitFor([&] { return popup_shown(); }, kPatienceMs));
  for (const char* code : kScreenLanguages) {
    language_switch.select(code);
    photograph("keyboard_pad_tooltip");
  }
  language_switch.select("en");
  capture();
  QTest::mouseMove(&window, over_tile);
  ASSERT_TRUE(QTest::qWaitFor([&] { return popup_shown(); }, kPatienceMs));
  for (const char* code : kScreenLanguages) {
    language_switch.select(code);
    photograph("keyboard_pad_captured");
  }
  xdotool({"key", "Escape"});
  EXPECT_TRUE(QTest::qWaitFor([&] { return !state->keyboardCaptured(); }, kPatienceMs));
}

}  // namespace
}  // namespace tarn::app
