#pragma once

// One screen of the UI host in a real window on the test display, on the native library's fake:
// the root screen with its navigator, bars and dialogs over the splash's services, with ways to
// find, click and photograph what is shown.

#include <QtQuickTest/quicktest.h>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>

#include <algorithm>

#include <memory>
#include <vector>

#include "app/data/capabilities.h"
#include "app/host.h"
#include "app/services/global_hotkeys.h"
#include "app/services/hotkey_service.h"
#include "app/services/language_switch.h"
#include "app/services/orvale_service.h"
#include "app/services/usage_store.h"
#include "app/services/user_feedback_service.h"
#include "main/screen_engine.h"
#include "screen_fixture.h"
#include "tarn_common/app_service.h"
#include "tarn_common/service_locator.h"
#include "text_contrast.h"

namespace tarn::app {

// The seven languages a screen is photographed in.
inline constexpr const char* kScreenLanguages[] = {"en", "de", "es", "fr", "ja", "ru", "zh"};

// The whole host with our USB rules shipped and installed in a rules folder of the test's.
inline void rules_installed(HostContext& host, const TestHome& home) {
  host.udev_rules_folder = home.path("rules.d");
  QDir().mkpath(host.udev_rules_folder);
  QDir().mkpath(host.program_folder + "/lib/udev");
  const QString name = QString::fromLatin1(UsbRules::kFileName);
  QFile::copy(QStringLiteral(UDEV_RULES_FILE), host.program_folder + "/lib/udev/" + name);
  QFile::copy(QStringLiteral(UDEV_RULES_FILE), host.udev_rules_folder + "/" + name);
}

// Saves `window` as <test output>/screens/<name>_<language>.png; every text the user reads there
// reaches 4.5:1.
inline void photograph_window(QQuickWindow& window, const QString& name, const QString& language) {
  const QString file = QString::fromLocal8Bit(qgetenv("TEST_OUTPUT_DIR")) + "/screens/" + name +
                       "_" + language + ".png";
  QDir().mkpath(QFileInfo(file).path());
  const QImage shot = window.grabWindow();
  ASSERT_TRUE(shot.save(file)) << file.toStdString();
  EXPECT_EQ(unreadable_texts(window, shot), "") << file.toStdString();
}

// Finds, clicks and waits on the items of a window.
struct WindowProbe {
  explicit WindowProbe(QQuickWindow& window) : probed(window) {}

  // From the window's root (the dialogs sit in its overlay), through the visual tree too (a
  // repeater's items are not the QObject children of the root); a shown item before a hidden one.
  QQuickItem* find(const char* name) const { return find_in(probed.contentItem(), name); }
  static QQuickItem* find_in(QQuickItem* root, const char* name) {
    QQuickItem* hidden = nullptr;
    std::vector<QQuickItem*> pending{root};
    while (!pending.empty()) {
      QQuickItem* item = pending.back();
      pending.pop_back();
      if (item->objectName() == QLatin1String(name)) {
        if (item->isVisible()) return item;
        if (!hidden) hidden = item;
      }
      const QList<QQuickItem*> children = item->childItems();
      pending.insert(pending.end(), children.rbegin(), children.rend());
    }
    return hidden;
  }
  // The navigator has finished its transition.
  bool wait_settled() const {
    return QTest::qWaitFor(
        [&] {
          QQuickItem* navigator = find("navigator");
          return navigator && !navigator->property("busy").toBool();
        },
        10000);
  }
  bool shows(const char* name) const {
    QQuickItem* item = find(name);
    return item && item->isVisible();
  }
  bool wait_shown(const char* name) const {
    return QTest::qWaitFor([&] { return shows(name); }, 10000);
  }
  QString text_of(const char* name) const {
    QQuickItem* item = find(name);
    return item ? item->property("text").toString() : QString();
  }
  // A popup (a dialog, a tooltip) or its dimmer is over the window's content.
  bool popup_shown() const {
    for (QQuickItem* layer : probed.contentItem()->childItems()) {
      if (!layer->inherits("QQuickOverlay")) continue;
      for (QQuickItem* child : layer->childItems()) {
        if (child->isVisible()) return true;
      }
    }
    return false;
  }
  // Scrolls the flickable `list` so that the item is in the window, a third from its top.
  void reveal(const char* list_name, const char* name) {
    ASSERT_TRUE(QQuickTest::qWaitForPolish(&probed));
    QQuickItem* list = find(list_name);
    QQuickItem* item = find(name);
    ASSERT_TRUE(list && item) << name;
    auto* content = list->property("contentItem").value<QQuickItem*>();
    const double y = item->mapToItem(content, QPointF(0, 0)).y();
    const double last = std::max(0.0, list->property("contentHeight").toDouble() - list->height());
    list->setProperty("contentY", std::clamp(y - list->height() / 3, 0.0, last));
    ASSERT_TRUE(QQuickTest::qWaitForPolish(&probed));
  }
  // Scrolls the flickable `name` to its end (its last items in view).
  void scroll_to_end(const char* name) {
    QQuickItem* flickable = find(name);
    ASSERT_TRUE(flickable) << name;
    const qreal end =
        flickable->property("contentHeight").toReal() - flickable->property("height").toReal();
    flickable->setProperty("contentY", std::max<qreal>(0, end));
  }
  void click(const char* name) { click_in(probed.contentItem(), name); }
  // The item `name` inside `within`.
  void click_in(QQuickItem* within, const char* name) {
    ASSERT_TRUE(wait_settled());
    // Items made since the last frame take their places when it is drawn.
    QSignalSpy drawn(&probed, &QQuickWindow::frameSwapped);
    probed.update();
    ASSERT_TRUE(drawn.wait(10000));
    QQuickItem* item = within ? find_in(within, name) : nullptr;
    ASSERT_TRUE(item && item->isVisible()) << name;
    const QPointF centre = item->mapToScene(QPointF(item->width() / 2, item->height() / 2));
    QTest::mouseClick(&probed, Qt::LeftButton, {}, centre.toPoint());
  }

  QQuickWindow& probed;
};

struct ScreenWindow : ScreenHome, WindowProbe {
  ScreenWindow() : WindowProbe(window) {
    app_service.init();
    window.setGeometry(10, 10, 1280, 720);
    prepare_screen_engine(engine,
                          {&router, &ui, &localisation, &app_service, &files, &storage,
                           &capabilities, &orvale, &devices, &language_switch, &screens, nullptr,
                           &feedback, &links, nullptr, &usb_rules, &hotkeys},
                          engine);
  }
  ~ScreenWindow() { root.reset(); }

  // Shows the root screen with `screen` as the only page.
  void show(const QString& screen) {
    QQmlComponent component(&engine, QUrl("qrc:/TarnXR/main/MainApp.qml"));
    root.reset(qobject_cast<QQuickItem*>(component.create()));
    ASSERT_TRUE(root) << component.errorString().toStdString();
    root->setParentItem(window.contentItem());
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    router.go(screen, {}, false);
  }
  // Through the visual tree too: a repeater's items are not the QObject children of the root.
  // Photographs the window (photograph_window) once drawing has settled.
  void photograph(const QString& name) {
    QTest::qWait(300);
    photograph_window(window, name, localisation.currentCode());
  }

  common::AppService app_service;
  Capabilities capabilities;
  OrvaleService orvale{storage, files, ui, native_fake};
  LanguageSwitch language_switch{storage, localisation};
  SupportLinks links{Endpoints::built_in()};
  UsageStore usage{home.path("usage.json").toStdString()};
  UserFeedbackService feedback{usage};
  // The desktop's real grabs: a test that registers bindings has a display of its own.
  X11GlobalHotkeys desktop_hotkeys;
  common::ServiceLocator locator;
  HotkeyService hotkeys{storage, locator, desktop_hotkeys};
  QQuickWindow window;
  QQmlEngine engine;
  std::unique_ptr<QQuickItem> root;
};

}  // namespace tarn::app
