// Play mode's mouse capture on the test display, clicked with real X events (xdotool): the
// grabs take the buttons from the window under the pointer, so each test has a display of its own.

#include <gtest/gtest.h>

#include <QJsonDocument>
#include <QMouseEvent>
#include <QProcess>
#include <QTest>
#include <QWindow>

#include <cmath>

#include "app/services/play_mode_input.h"
#include "ui_testing/application.h"

namespace tarn::app {
namespace {

constexpr int kPatienceMs = 60000;

// Waits for the tool to end, not for its events to arrive. The X events still have to pass through
// the event loop, so callers wait for their effect afterwards.
void xdotool(const QStringList& arguments) {
  EXPECT_EQ(QProcess::execute("xdotool", arguments), 0) << arguments.join(' ').toStdString();
}

// Counts what reaches the window itself, to tell captured clicks from those let through.
class MouseWindow : public QWindow {
 public:
  int presses = 0;
  int moves = 0;

 protected:
  void mousePressEvent(QMouseEvent*) override { ++presses; }
  void mouseMoveEvent(QMouseEvent*) override { ++moves; }
};

TEST(PlayModeEvents, TheButtonsAndTheWheelAsTheChannelCarriesThem) {
  using Map = QVariantMap;
  // X counts buttons from 1 and the channel from 0, so 1, 2 and 3 become 0, 1 and 2. X uses 4 to 7
  // for the wheel, so 8 and 9 follow on as 3 and 4, and 20 is held at 4. A wheel step is a press
  // and a release, and only the press gives an event.
  const std::tuple<int, bool, std::optional<Map>> cases[] = {
      {1, true, Map{{"type", "button"}, {"button", 0}, {"pressed", true}}},
      {1, false, Map{{"type", "button"}, {"button", 0}, {"pressed", false}}},
      {2, true, Map{{"type", "button"}, {"button", 1}, {"pressed", true}}},
      {3, false, Map{{"type", "button"}, {"button", 2}, {"pressed", false}}},
      {8, true, Map{{"type", "button"}, {"button", 3}, {"pressed", true}}},
      {9, true, Map{{"type", "button"}, {"button", 4}, {"pressed", true}}},
      {20, false, Map{{"type", "button"}, {"button", 4}, {"pressed", false}}},
      {4, true, Map{{"type", "wheel"}, {"deltaY", -100.0}}},
      {5, true, Map{{"type", "wheel"}, {"deltaY", 100.0}}},
      {4, false, std::nullopt},
      {6, true, std::nullopt},
      {7, true, std::nullopt},
  };
  for (const auto& [button, pressed, event] : cases)
    EXPECT_EQ(play_mode_event(static_cast<std::uint8_t>(button), pressed), event) << button;
  for (int button : {1, 2, 3, 4, 5, 8, 9, 255})
    EXPECT_TRUE(is_captured_button(static_cast<std::uint8_t>(button))) << button;
  // 6 and 7 are the sideways wheel, which is left to the window under the pointer.
  for (int button : {0, 6, 7})
    EXPECT_FALSE(is_captured_button(static_cast<std::uint8_t>(button))) << button;
}

TEST(PlayModeEvents, TheChannelsEventsAreReadBackOrDropped) {
  using Map = QVariantMap;
  // Numbers may come as int or double, so 2.0 is button 2, but a number in a string, NaN or a 1 in
  // place of true drops the event. So does a missing field, an unknown type or a value that is no
  // map.
  const std::pair<QVariant, std::optional<PlayModeInputEvent>> cases[] = {
      {Map{{"type", "button"}, {"button", 2.0}, {"pressed", true}}, PlayModeButtonEvent{2, true}},
      {Map{{"type", "button"}, {"button", 4}, {"pressed", false}}, PlayModeButtonEvent{4, false}},
      {Map{{"type", "button"}, {"button", 1}}, std::nullopt},
      {Map{{"type", "button"}, {"button", "1"}, {"pressed", true}}, std::nullopt},
      {Map{{"type", "button"}, {"button", 1}, {"pressed", 1}}, std::nullopt},
      {Map{{"type", "button"}, {"button", std::nan("")}, {"pressed", true}}, std::nullopt},
      {Map{{"type", "wheel"}, {"deltaY", -100.0}}, PlayModeWheelEvent{-100}},
      {Map{{"type", "wheel"}, {"deltaY", 3}}, PlayModeWheelEvent{3}},
      {Map{{"type", "wheel"}, {"deltaY", "3"}}, std::nullopt},
      {Map{{"type", "wheel"}}, std::nullopt},
      {Map{{"type", "scroll"}}, std::nullopt},
      {Map{{"type", 1}, {"button", 1}, {"pressed", true}}, std::nullopt},
      {Map{{"button", 1}, {"pressed", true}}, std::nullopt},
      {QVariant(QStringLiteral("button")), std::nullopt},
      {QVariant(QVariantList{1, true}), std::nullopt},
  };
  for (const auto& [event, parsed] : cases) {
    const auto got = parse_play_mode_event(event);
    EXPECT_EQ(got, parsed) << QJsonDocument::fromVariant(event).toJson().toStdString();
  }
}

TEST(PlayModeOnX11, ClicksAndTheWheelAreTakenMotionIsNot) {
  ui_testing::ensure_application();
  MouseWindow window;
  window.setGeometry(100, 100, 300, 200);
  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  // The window covers x 100 to 399 and y 100 to 299, so the pointer lands in its middle. The first
  // click, made before listening, proves that clicks arrive there at all.
  xdotool({"mousemove", "250", "200"});
  xdotool({"click", "1"});
  ASSERT_TRUE(QTest::qWaitFor([&] { return window.presses == 1; }, kPatienceMs));

  PlayModeInput input;
  std::vector<std::pair<int, bool>> buttons;
  std::vector<double> wheel;
  QObject::connect(&input, &PlayModeInput::buttonEvent,
                   [&](int button, bool pressed) { buttons.emplace_back(button, pressed); });
  QObject::connect(&input, &PlayModeInput::wheelEvent,
                   [&](double delta) { wheel.push_back(delta); });
  input.listen();
  // The second call must change nothing: one click still gives exactly one press and one release.
  input.listen();
  xdotool({"click", "1"});
  ASSERT_TRUE(QTest::qWaitFor([&] { return buttons.size() == 2; }, kPatienceMs));
  EXPECT_EQ(buttons, (std::vector<std::pair<int, bool>>{{0, true}, {0, false}}));
  // Each of these is a press and a release, but only the presses count, so two clicks give two
  // deltas.
  xdotool({"click", "4"});
  xdotool({"click", "5"});
  ASSERT_TRUE(QTest::qWaitFor([&] { return wheel.size() == 2; }, kPatienceMs));
  EXPECT_EQ(wheel, (std::vector<double>{-100.0, 100.0}));
  // Motion still reaches the window, and by then the clicks above would have.
  const int moves = window.moves;
  xdotool({"mousemove", "260", "210"});
  ASSERT_TRUE(QTest::qWaitFor([&] { return window.moves > moves; }, kPatienceMs));
  // Still the one click from before listening.
  EXPECT_EQ(window.presses, 1);

  // Gives the buttons back: the next click raises the window's count to 2 and adds nothing to the
  // captured ones.
  input.cancel();
  xdotool({"click", "1"});
  ASSERT_TRUE(QTest::qWaitFor([&] { return window.presses == 2; }, kPatienceMs));
  EXPECT_EQ(buttons.size(), 2u);
}

}  // namespace
}  // namespace tarn::app
