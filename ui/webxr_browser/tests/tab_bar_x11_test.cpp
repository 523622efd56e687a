/*
 * Shows the QML tab strip in a real window, fed from a WebxrBrowserState with three tabs, and
 * checks sizes, titles, spinner and close buttons. The state is brought to its final form first,
 * because the strip gets the tabs and the active id as initial properties when it is created.
 * Items are then found by object name, and a real pointer move tests the hover behaviour.
 */
#include <gtest/gtest.h>

#include <QProcess>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>

#include <memory>

#include "memory_store.h"
#include "test_texts.h"
#include "webxr_browser/browser_state.h"

namespace webxr {
namespace {

// Searches the visual tree: a list's delegates have no object parent.
QQuickItem* child(QQuickItem* root, const QString& name) {
  // Depth first: an item's own name is checked before its subtree, and root itself is never
  // matched. The result is nullptr when nothing below root has the name.
  for (auto* item : root->childItems()) {
    if (item->objectName() == name) return item;
    if (auto* found = child(item, name)) return found;
  }
  return nullptr;
}

// The tab strip in a window of the private X display; the pointer is moved by xdotool.
TEST(WebxrChromeTabBar, TabsShowTheirStateAndTheCloseButtonUnderThePointer) {
  testing::use_language("en");
  testing::MemoryStore store;
  SharedPreferencesWebxrBrowserStorage storage(store);
  WebxrBrowserState state(storage, {});
  state.addTab();
  state.addTab();
  // This address is 6 + 294 = 300 characters long. With the empty title set next, the tab has to
  // show the address instead, cut to its first 6 + 22 = 28 characters and an ellipsis.
  state.pageUrlChanged("1", QUrl(QStringLiteral("about:") + QString(294, QChar('a'))));
  state.pageTitleChanged("1", QString());
  state.pageProgressChanged("2", 40);
  state.selectTab("0");

  QQmlEngine engine;
  engine.addImportPath(QStringLiteral("qrc:/"));
  QQmlComponent component(&engine,
                          QUrl(QStringLiteral("qrc:/TarnXR/WebXR/qml/WebxrChromeTabBar.qml")));
  std::unique_ptr<QQuickItem> bar(qobject_cast<QQuickItem*>(component.createWithInitialProperties(
      {{"tabs", QVariant::fromValue(state.tabs())}, {"activeTabId", state.activeTabId()}})));
  ASSERT_TRUE(bar) << component.errorString().toStdString();
  QQuickWindow window;
  window.setColor(QColor("#F5F3FF"));
  window.setGeometry(0, 0, 900, 60);
  // This sets only the visual parent; the unique_ptr remains the owner of the strip.
  bar->setParentItem(window.contentItem());
  bar->setWidth(900);
  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));

  QQuickItem* tabs[] = {child(bar.get(), "chromeTab_0"), child(bar.get(), "chromeTab_1"),
                        child(bar.get(), "chromeTab_2")};
  for (auto* tab : tabs)
    ASSERT_TRUE(tab);
  // The size animations settle.
  ASSERT_TRUE(QTest::qWaitFor([&] { return tabs[0]->height() == 38 && tabs[1]->height() == 32; }));
  for (auto* tab : tabs) {
    EXPECT_GE(tab->width(), 72);
    EXPECT_LE(tab->width(), 240);
  }
  EXPECT_EQ(tabs[2]->height(), 32);
  EXPECT_EQ(tabs[0]->property("displayTitle").toString(), QString("Home"));
  EXPECT_EQ(tabs[1]->property("displayTitle").toString(),
            QStringLiteral("about:") + QString(22, QChar('a')) + QStringLiteral("…"));
  EXPECT_TRUE(child(tabs[2], "tabSpinner")->isVisible());
  EXPECT_FALSE(child(tabs[0], "tabSpinner")->isVisible());

  EXPECT_TRUE(child(tabs[0], "closeTab")->isVisible());
  EXPECT_FALSE(child(tabs[1], "closeTab")->isVisible());
  // 16 is half the height of an inactive tab, so the point is the tab's centre, in the screen
  // coordinates that xdotool takes.
  const QPoint over = tabs[1]->mapToGlobal(QPointF(tabs[1]->width() / 2, 16)).toPoint();
  ASSERT_EQ(QProcess::execute("xdotool",
                              {"mousemove", QString::number(over.x()), QString::number(over.y())}),
            0);
  // The pointer move comes back through the X server as an event, so the button is polled for
  // instead of being checked at once.
  EXPECT_TRUE(QTest::qWaitFor([&] { return child(tabs[1], "closeTab")->isVisible(); }, 30000));
  EXPECT_FALSE(child(tabs[2], "closeTab")->isVisible());
  window.grabWindow().save(QStringLiteral(TEST_OUTPUT_DIR "/webxr_tab_bar.png"));
}

}  // namespace
}  // namespace webxr
