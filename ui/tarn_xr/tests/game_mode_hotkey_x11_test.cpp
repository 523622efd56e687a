// The Recenter hotkey on the connection screen, pressed with a real key event (xdotool): the grab
// takes it whatever has the focus, so this test has a display of its own.

#include <QProcess>

#include "game_mode_engine.h"

namespace tarn::app {
namespace {

// The hotkey service sends the action itself, and the screen a recenter of its own.
TEST_F(GameModeEngineTest, TheRecenterHotkeySendsTheActionAndTheScreensRecenter) {
  open_connection_screen(
      R"("hotkey_recenter": "{\"identifier\":\"r\",\"key\":{\"usageCode\":458773},\"modifiers\":[\"control\",\"shift\"],\"scope\":\"system\"}",)");
  wait_no_popup();
  ASSERT_EQ(QProcess::execute("xdotool", {"key", "ctrl+shift+r"}), 0);
  ASSERT_TRUE(QTest::qWaitFor(
      [&] { return engine_lines().contains(R"({"GlassesCommand":"Recenter"})"); }, kPatienceMs))
      << engine_lines().toStdString() << home.app_log_text().toStdString();
  const QStringList lines = engine_lines().split('\n', Qt::SkipEmptyParts);
  EXPECT_EQ(lines.filter("Recenter"),
            (QStringList{R"({"HotKeyAction":"Recenter"})", R"({"GlassesCommand":"Recenter"})"}));
}

}  // namespace
}  // namespace tarn::app
