// The controls that steer the running engine: the move pad's sums and repeat on a tick source of
// the test's, and the connect button and the connected controls in a window on the test display.

#include <gtest/gtest.h>

#include "app/modules/orvale_controls/keyboard_capture.h"
#include "app/modules/orvale_controls/move_pad.h"
#include "app/modules/orvale_controls/orvale_controls_state.h"
#include "orvale_controls_fixture.h"
#include "sleeping_engine.h"

namespace tarn::app {
namespace {

// The pad with a repeat that ticks when the test says, linked while `linked` is true.
struct PadUnderTest {
  // Holds each vector the pad sends, in order, so a test can count messages as well as compare
  // them.
  std::vector<MoveVector> sent;
  std::function<void()> tick;
  bool linked = true;
  // The callbacks capture `this`, so this struct must not be copied or moved. Ending the repeat
  // empties `tick`, which is how the tests see whether a repeat is running.
  MovePad pad{[this](MoveVector v) { sent.push_back(v); }, [this] { return linked; },
              MovePad::Repeat{[this](std::function<void()> t) { tick = std::move(t); },
                              [this] { tick = nullptr; }}};
};

// The press sends its move at once and each of the two ticks sends it again, which makes three
// equal vectors. The release adds a single zero vector, the stop, for four in all.
TEST(MovePadTest, AHeldButtonRepeatsItsMoveAndReleasingSendsOneStop) {
  PadUnderTest t;
  t.pad.press(MoveButton::top);
  // Calling an empty `std::function` throws, so the test ends here if the press started no repeat.
  ASSERT_TRUE(t.tick);
  t.tick();
  t.tick();
  EXPECT_EQ(t.sent, std::vector<MoveVector>(3, MoveVector{0, -1, 0}));
  t.pad.release(MoveButton::top);
  EXPECT_FALSE(t.tick) << "the repeat ended";
  EXPECT_EQ(t.sent.back(), MoveVector{});
  EXPECT_EQ(t.sent.size(), 4U);
}

// Each press sends the new sum of the held buttons straight away. Top is {0, -1, 0} and up adds
// {0, 0, 1}, so the second message is {0, -1, 1}. Left {1, 0, 0} and right {-1, 0, 0} cancel out,
// and that zero goes out as a stop.
TEST(MovePadTest, HeldButtonsAddUpAndOppositesStopThePad) {
  struct Case {
    const char* name;
    std::vector<MoveButton> pressed;
    std::vector<MoveVector> sent;
  };
  const Case cases[] = {
      {"top and column upper", {MoveButton::top, MoveButton::up}, {{0, -1, 0}, {0, -1, 1}}},
      {"lower left", {MoveButton::left}, {{1, 0, 0}}},
      {"lower right then column lower",
       {MoveButton::right, MoveButton::down},
       {{-1, 0, 0}, {-1, 0, -1}}},
      {"left then right: one stop", {MoveButton::left, MoveButton::right}, {{1, 0, 0}, {0, 0, 0}}},
  };
  for (const Case& c : cases) {
    // A new pad for each case, since held buttons would otherwise carry over into the next sum.
    PadUnderTest t;
    for (MoveButton button : c.pressed)
      t.pad.press(button);
    EXPECT_EQ(t.sent, c.sent) << c.name;
  }

  // Both opposite buttons are forgotten: releasing either sends nothing, a new press moves.
  PadUnderTest t;
  t.pad.press(MoveButton::left);
  t.pad.press(MoveButton::right);
  t.pad.release(MoveButton::left);
  t.pad.release(MoveButton::right);
  // The two messages are the move for left and the stop when right joined it; neither release
  // added one.
  EXPECT_EQ(t.sent.size(), 2U);
  EXPECT_FALSE(t.pad.repeating());
  t.pad.press(MoveButton::bottom);
  // Had right still been counted as held, this would be {-1, 1, 0}.
  EXPECT_EQ(t.sent.back(), (MoveVector{0, 1, 0}));
}

TEST(MovePadTest, ALostLinkStopsTheRepeatAndSendsNothing) {
  PadUnderTest t;
  t.pad.press(MoveButton::up);
  t.linked = false;
  // With the link gone the stop cannot be sent, so the vector of the press remains the only
  // message. The repeat and the held sum are cleared all the same, so nothing resumes by itself on
  // a later link.
  t.pad.stop(true);
  EXPECT_FALSE(t.tick);
  EXPECT_EQ(t.sent, std::vector<MoveVector>{(MoveVector{0, 0, 1})});
  EXPECT_EQ(t.pad.vector(), MoveVector{});
}

// An X keycode names a key's place on the keyboard, not its letter, so 25 gives `KeyW` in any
// layout. Codes without an engine key come back empty. The last case, 0x100 + 25 = 281, would turn
// into 25 if cut to eight bits and must be refused instead.
TEST(KeyboardCaptureKeysTest, KeysGoByTheirPlaceAndThePadKeepsSomeToItself) {
  using input_keys::KeyCode;
  struct Case {
    quint32 x_keycode;
    std::optional<KeyCode> sent;
  };
  const Case cases[] = {
      {25, KeyCode::KeyW},         {48, KeyCode::Quote},      {47, KeyCode::Semicolon},
      {49, KeyCode::Backquote},    {133, KeyCode::SuperLeft}, {134, KeyCode::SuperRight},
      {135, KeyCode::ContextMenu}, {87, KeyCode::Numpad1},    {104, KeyCode::NumpadEnter},
      {125, KeyCode::NumpadEqual}, {96, KeyCode::F12},        {111, KeyCode::ArrowUp},
      {9, std::nullopt},           {191, std::nullopt},       {107, std::nullopt},
      {78, std::nullopt},          {127, std::nullopt},       {77, std::nullopt},
      {94, std::nullopt},          {124, std::nullopt},       {0, std::nullopt},
      {0x100 + 25, std::nullopt},
  };
  for (const Case& c : cases)
    EXPECT_EQ(engine_key_of_x_keycode(c.x_keycode), c.sent) << c.x_keycode;
}

using OrvaleControlsTest = OrvaleControlsFixture;

TEST_F(OrvaleControlsTest, VirtualGlassesLaunchWithoutTheCalibrationHint) {
  native::ArDevice virtual_glasses;
  virtual_glasses.id = "virtual";
  virtual_glasses.name = "Virtual Glasses";
  virtual_glasses.device_type = native::ar_device_type::Virtual{};
  devices.set_selected_device(virtual_glasses);
  // Switched off before the button is created, so that the click below meets the button and not
  // its first-use tooltip.
  storage.setCanShowTooltip("connect_orvale_button", false);
  ASSERT_TRUE(place("ConnectOrvaleButton {}"));
  // The signal is declared in QML and has no C++ member to point to, hence the `SIGNAL` string.
  QSignalSpy connects(find("connectOrvaleButton"), SIGNAL(connect()));
  click("connectButton");
  // Waiting for the signal first gives the check for no dialogs its meaning: by then the launch
  // has gone through.
  ASSERT_TRUE(QTest::qWaitFor([&] { return connects.size() == 1; }, 10000));
  EXPECT_TRUE(dialogs.isEmpty()) << "nothing to lay flat";
}

// The first-use tooltip of a button at the window's right edge stays inside the window, clear of
// its edge.
TEST_F(OrvaleControlsTest, TheFirstUseTooltipStaysInsideTheWindow) {
  // The wrapper spans the panel's width so that the button can be anchored to its right edge,
  // where a tooltip centred on it could run out of the window.
  ASSERT_TRUE(
      place("Item { width: parent.width; height: 48\n"
            "  ConnectOrvaleButton { anchors.right: parent.right } }"));
  ASSERT_TRUE(wait_shown("firstUseTooltip"));
  QQuickItem* tip = find("firstUseTooltipFrame");
  ASSERT_TRUE(tip);
  // Clear of the window's edges.
  const QRectF inside(8, 8, window.width() - 16, window.height() - 16);
  for (const char* code : {"en", "fr"}) {
    language_switch.select(code);
    // A new language changes the text and with it the tooltip's size; its geometry is only right
    // once the layout has been polished.
    ASSERT_TRUE(QQuickTest::qWaitForPolish(&window));
    photograph("connect_first_use_tooltip_edge");
    // The frame's own coordinates start at 0, so they are mapped to the scene before being
    // compared with the window's rectangle.
    const QRectF drawn = tip->mapRectToScene(QRectF(0, 0, tip->width(), tip->height()));
    EXPECT_TRUE(inside.contains(drawn)) << code << " " << drawn.x() << "+" << drawn.width();
  }
}

TEST_F(OrvaleControlsTest, LaunchAsksOncePerVendorThenConnectsAndDisconnectAlwaysStops) {
  ASSERT_TRUE(place("ConnectOrvaleButton {}"));
  QSignalSpy connects(find("connectOrvaleButton"), SIGNAL(connect()));
  QSignalSpy tooltip_done(find("connectOrvaleButton"), SIGNAL(tooltipDone()));
  EXPECT_EQ(text_of("connectButton"), "Launch");
  // The first-use tooltip a second after the button shows; a press anywhere closes it for good.
  ASSERT_TRUE(wait_shown("firstUseTooltip"));
  photograph("connect_first_use_tooltip");
  // A point well away from the button, so this press closes the tooltip without launching.
  QTest::mouseClick(&window, Qt::LeftButton, {}, QPoint(1000, 600));
  ASSERT_TRUE(QTest::qWaitFor([&] { return tooltip_done.size() == 1; }, 10000));
  EXPECT_FALSE(storage.canShowTooltip("connect_orvale_button"));

  click("connectButton");
  ASSERT_TRUE(QTest::qWaitFor([&] { return !dialogs.isEmpty(); }, 10000));
  EXPECT_EQ(dialogs.back().at(1).toMap()["title"].toString(), "Calibrate");
  photograph("connect_calibrate_dialog");
  // This answer does two things: it goes on to connect, and it stores that the hint is not wanted
  // for this vendor.
  press_dialog_button("Don't show again");
  ASSERT_TRUE(QTest::qWaitFor([&] { return connects.size() == 1; }, 10000));
  // The popup has to be gone before the next click, which it could otherwise intercept.
  ASSERT_TRUE(QTest::qWaitFor([&] { return !popup_shown(); }, 10000));
  // The key ends in the vendor id in decimal: the fixture's glasses have 0x3318, which is 13080.
  EXPECT_FALSE(storage.canShowInfoDialog("calibrate_13080"));

  // The spy keeps earlier dialogs, so the count is compared rather than checked for being empty.
  const auto shown_dialogs = dialogs.size();
  click("connectButton");
  ASSERT_TRUE(QTest::qWaitFor([&] { return connects.size() == 2; }, 10000));
  EXPECT_EQ(dialogs.size(), shown_dialogs) << "declined for this vendor";

  // Connected with no display listed: Disconnect still stops the engine.
  link_up();
  ASSERT_TRUE(QTest::qWaitFor([&] { return text_of("connectButton") == "Disconnect"; }, 10000));
  click("connectButton");
  ASSERT_TRUE(QTest::qWaitFor([&] { return !orvale.isOrvaleConnected(); }, 10000));
  EXPECT_EQ(text_of("connectButton"), "Launch");
}

TEST_F(OrvaleControlsTest, ATapWhileConnectingCancelsTheStart) {
  // Puts a process in the engine's place that runs but never links, so the start stays in its
  // connecting state for as long as the test needs.
  ASSERT_TRUE(install_sleeping_engine(home));
  place("ConnectOrvaleButton {}");
  // Started through the service because the button only emits `connect()`, and nothing on this
  // panel handles it.
  orvale.startArServer(AppFeature::opentrack, *devices.selected_device(), ArServerType::udp, {});
  ASSERT_TRUE(QTest::qWaitFor([&] { return shows("connectProgress"); }, 10000));
  // The engine runs and has not linked yet.
  ASSERT_TRUE(QTest::qWaitFor([&] { return orvale.current_pid() != 0; }, 10000));
  // If the start were already over, the click would mean something else and the test would not
  // cover cancelling.
  ASSERT_TRUE(orvale.isOrvaleConnecting());
  click("connectButton");
  ASSERT_TRUE(QTest::qWaitFor([&] { return !bars.isEmpty(); }, 10000));
  EXPECT_EQ(bar_texts().back(), "Orvale disconnected");
  // The message can come before the process has ended, so its end is waited for separately.
  EXPECT_TRUE(QTest::qWaitFor([&] { return orvale.current_pid() == 0; }, 10000));
}

TEST_F(OrvaleControlsTest, TheMovePadRepeatsWhileHeldAndTheToolsComeBackWhenTheLinkGoes) {
  place(R"(OrvaleButtons { width: parent.width; buttonTypes: ["addDesktop", "removeAll"] })");
  ASSERT_TRUE(wait_shown("addDesktopButton"));
  EXPECT_FALSE(shows("recenterButton"));
  for (const char* code : {"en", "de", "es", "fr", "ja", "ru", "zh"}) {
    language_switch.select(code);
    photograph("orvale_tools");
  }
  link_up();
  ASSERT_TRUE(wait_shown("recenterButton"));
  for (const char* code : {"en", "de", "es", "fr", "ja", "ru", "zh"}) {
    language_switch.select(code);
    photograph("orvale_connected_controls");
  }
  // The steps below find dialog buttons and compare messages by their English text.
  language_switch.select("en");

  QQuickItem* top = find("moveTop");
  const QPoint centre = top->mapToScene(QPointF(18, 18)).toPoint();
  QTest::mousePress(&window, Qt::LeftButton, {}, centre);
  // Three moves are the press itself and at least two repeats, so the real timer is running.
  ASSERT_TRUE(QTest::qWaitFor([&] { return moves().size() >= 3; }, 10000)) << "repeated";
  QTest::mouseRelease(&window, Qt::LeftButton, {}, centre);
  ASSERT_TRUE(QTest::qWaitFor(
      [&] { return moves().back() == native::server_message::CameraMoveInput{}; }, 10000));
  // The bound `i + 1` leaves out the last entry, the stop already checked above; everything before
  // it must be the same upward move.
  for (std::size_t i = 0; i + 1 < moves().size(); ++i)
    EXPECT_EQ(moves()[i], (native::server_message::CameraMoveInput{0, -1, 0})) << i;
  // The state object is looked up inside the panel to read the pad directly: silence alone would
  // not show that its repeat has ended.
  auto* state = panel->findChild<OrvaleControlsState*>();
  ASSERT_TRUE(state);
  EXPECT_FALSE(state->pad().repeating());

  click("enterOrvaleButton");
  EXPECT_TRUE(
      std::holds_alternative<native::server_message::MoveMouseToOrvale>(native_fake.sent.back()));
  click("calibrateButton");
  ASSERT_TRUE(QTest::qWaitFor([&] { return !dialogs.isEmpty(); }, 10000));
  press_dialog_button("Continue");
  ASSERT_TRUE(QTest::qWaitFor([&] { return !popup_shown(); }, 10000));
  // Calibration starts only after the dialog is answered, so the newest message is polled instead
  // of read once.
  ASSERT_TRUE(QTest::qWaitFor(
      [&] {
        return std::holds_alternative<native::server_message::StartCalibration>(
            native_fake.sent.back());
      },
      10000));

  orvale.stopOrvaleProcessIfRunning();
  ASSERT_TRUE(wait_shown("addDesktopButton"));
  // Called on the state object because the connected controls have given way to the tools. Without
  // a link the call has to end in a message to the user.
  state->enterOrvale();
  ASSERT_TRUE(QTest::qWaitFor([&] { return !bars.isEmpty(); }, 10000));
  EXPECT_EQ(bar_texts().back(), "Orvale is not connected");
}

}  // namespace
}  // namespace tarn::app
