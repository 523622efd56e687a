// The window brought to the pointer's display from the tray's menu and on the engine's request,
// in the whole UI host with the real native library; the menu in the start-up language.

#include <gtest/gtest.h>

#include <QAction>
#include <QDir>
#include <QFile>
#include <QMenu>
#include <QProcess>
#include <QQuickWindow>
#include <QTest>

#include "app/services/native_bridge_service.h"
#include "app/services/orvale_service.h"
#include "app/services/tray_service.h"
#include "main/app_root.h"
#include "real_native_host.h"

namespace tarn::app {
namespace {

constexpr int kWaitMs = 30000;

// A test that needs preferences writes them before `start`, which returns once the window is
// exposed.
class TrayWindowTest : public ::testing::Test, public RealNativeHost {
 protected:
  void start() {
    root = std::make_unique<AppRoot>(host);
    ASSERT_TRUE(root->start());
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  }
  // Puts the window away from the middle and waits until the server placed it there.
  void move_away() {
    // The call only asks the window system for the move. Waiting for it to arrive keeps a late
    // move from overwriting the position the code under test sets afterwards.
    window.setFramePosition(QPoint(400, 300));
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return window.framePosition() == QPoint(400, 300); }, kWaitMs));
  }
  // The frame's size counts, not the content's, because the result is compared with
  // `framePosition`. An 800 by 600 frame in a 1920 by 1040 area at (0, 0) gives (560, 220); adding
  // the area's origin keeps this right on a display that does not start at zero.
  QPoint middle() const {
    const QRect area = window.screen()->availableGeometry();
    return QPoint(area.left() + (area.width() - window.frameGeometry().width()) / 2,
                  area.top() + (area.height() - window.frameGeometry().height()) / 2);
  }

  std::unique_ptr<AppRoot> root;
};

TEST_F(TrayWindowTest, TheMenusOneEntryInTheStartUpLanguageBringsTheWindow) {
  home.write_preferences(R"({"appLocale": "de"})");
  start();
  auto& tray = root->locator().get<TrayService>();
  ASSERT_TRUE(tray.menu());
  const QList<QAction*> actions = tray.menu()->actions();
  ASSERT_EQ(actions.size(), 1);
  EXPECT_EQ(actions.front()->text(), "Anzeigen");
  EXPECT_EQ(tray.icon().contextMenu(), tray.menu());
  EXPECT_FALSE(tray.icon().icon().isNull());

  move_away();
  window.hide();
  actions.front()->trigger();
  // Visibility is checked without a wait, so the trigger itself must show the window; only the
  // position may arrive later.
  EXPECT_TRUE(window.isVisible());
  EXPECT_TRUE(QTest::qWaitFor([&] { return window.framePosition() == middle(); }, kWaitMs))
      << window.framePosition().x() << "," << window.framePosition().y();
  EXPECT_TRUE(home.app_log_text().contains("Cursor Screen Point: Offset("));

  // The menu has no such entry to trigger, so the key goes straight to the handler.
  tray.on_menu_item("quit");
  EXPECT_TRUE(home.app_log_text().contains("UnhandledTray: quit"));
}

TEST_F(TrayWindowTest, TheEnginesRequestMovesTheWindowToThePointersDisplay) {
  start();
  ASSERT_TRUE(QTest::qWaitFor(
      [&] { return home.app_log_text().contains("ArSocket: Server started"); }, kWaitMs));
  move_away();

  QProcess engine;
  start_engine_stand_in(*root, engine, "\"BringAppToCurrentDisplay\"\n");
  ASSERT_TRUE(QTest::qWaitFor(
      [&] { return home.app_log_text().contains("Moving app to current display"); }, kWaitMs))
      << engine.readAllStandardError().toStdString();
  EXPECT_TRUE(QTest::qWaitFor([&] { return window.framePosition() == middle(); }, kWaitMs))
      << window.framePosition().x() << "," << window.framePosition().y();
  engine.closeWriteChannel();
  EXPECT_TRUE(engine.waitForFinished(kWaitMs));
}

}  // namespace
}  // namespace tarn::app
