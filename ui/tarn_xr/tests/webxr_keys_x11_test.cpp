// The key-list sheet fed by real X key events (xdotool on the test display): only they carry
// the keysym that tells right from left.

#include <gtest/gtest.h>

#include <QProcess>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>

#include "tarnxr_locale/localisation.h"
#include "test_support.h"
#include "webxr_browser/key_area.h"

namespace tarn::app {
namespace {

// The key that carries `keysym_name` first, from the display's key map. (Given the name,
// `xdotool key` would add Shift to some modifier keys; by its code the key goes alone.)
QString keycode_of(const char* keysym_name) {
  QProcess xmodmap;
  xmodmap.start("xmodmap", {"-pke"});
  EXPECT_TRUE(xmodmap.waitForFinished(-1));
  for (const QString& line : QString::fromLatin1(xmodmap.readAllStandardOutput()).split('\n')) {
    const QStringList words = line.simplified().split(' ');
    if (words.size() > 3 && words[0] == u"keycode" && words[3] == QLatin1String(keysym_name))
      return words[1];
  }
  ADD_FAILURE() << "no key for " << keysym_name;
  return {};
}

// The key goes to the window itself, whichever window holds the pointer or the focus.
void press_on_display(const QQuickWindow& window, const char* keysym_name) {
  const QString code = keycode_of(keysym_name);
  const QString id = QString::number(window.winId());
  EXPECT_EQ(QProcess::execute("xdotool",
                              {"keydown", "--window", id, code, "keyup", "--window", id, code}),
            0);
}

TEST(WebxrKeySheetOnX11, RealKeysTellTheSidesAndRefuseTheKeypadEnter) {
  TestHome home;
  locale::Localisation localisation{[] { return QStringList{"en-US"}; }};
  ASSERT_TRUE(localisation.preheat(QString("en")));
  QQmlEngine engine;
  engine.addImportPath(QStringLiteral("qrc:/"));
  QQmlComponent component(&engine);
  component.setData(R"(import QtQuick
import TarnXR.WebXR
Item {
    anchors.fill: parent
    KeyListEditorSheet { objectName: "sheet"; title: "Forward"; initialKeys: ["KeyW"] }
})",
                    QUrl(QStringLiteral("qrc:/webxr_keys_x11_test.qml")));
  QQuickWindow window;
  window.setGeometry(0, 0, 800, 600);
  std::unique_ptr<QQuickItem> root(qobject_cast<QQuickItem*>(component.create()));
  ASSERT_TRUE(root) << component.errorString().toStdString();
  root->setParentItem(window.contentItem());
  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  window.requestActivate();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&window));

  QObject* sheet = root->findChild<QObject*>("sheet");
  ASSERT_TRUE(sheet);
  QMetaObject::invokeMethod(sheet, "open");
  webxr::WebxrKeyArea* area = nullptr;
  ASSERT_TRUE(QTest::qWaitFor(
      [&] {
        area = root->findChild<webxr::WebxrKeyArea*>("keyArea");
        return area && area->hasActiveFocus();
      },
      60000));

  press_on_display(window, "Shift_R");
  ASSERT_TRUE(QTest::qWaitFor([&] { return area->keys().size() == 2; }, 60000));
  EXPECT_EQ(area->keys(), (QStringList{"KeyW", "ShiftRight"}));
  press_on_display(window, "Control_L");
  ASSERT_TRUE(QTest::qWaitFor([&] { return area->keys().size() == 3; }, 60000));
  EXPECT_EQ(area->keys().back(), QString("ControlLeft"));
  area->removeKey(2);
  press_on_display(window, "KP_Enter");
  ASSERT_TRUE(QTest::qWaitFor([&] { return !area->errorText().isEmpty(); }, 60000));
  EXPECT_EQ(area->errorText(), QString("Unsupported key"));
  EXPECT_EQ(area->keys(), (QStringList{"KeyW", "ShiftRight"}));
}

}  // namespace
}  // namespace tarn::app
