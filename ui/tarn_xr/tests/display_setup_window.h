#pragma once

// The screens that place displays in a window on the test display, on the native library's fake:
// the virtual display service with short waits offered to the pages, the glasses selected, and
// a way to put a piece of QML over the home screen.

#include <QQmlComponent>

#include <memory>

#include "app/services/virtual_display_service.h"
#include "screen_window.h"
#include "tarn_common/qml_services.h"

namespace tarn::app {

struct DisplaySetupWindow : ScreenWindow {
  DisplaySetupWindow() {
    displays.init(devices);
    orvale.set_devices(&devices);
    common::expose_services(engine, {&displays});
    devices.set_selected_device(glasses);
    // The launch button's first-use tooltip would take the first click.
    storage.setCanShowTooltip("connect_orvale_button", false);
  }
  ~DisplaySetupWindow() { panel.reset(); }

  // A display of the listing, enabled for the engine or not.
  static native::RenderingWindow monitor(std::uint32_t id, const char* name, std::uint32_t width,
                                         std::uint32_t height, float rate, bool primary = false) {
    native::RenderingWindow window;
    window.id = id;
    window.name = "DP-" + std::to_string(id);
    window.friendly_name = name;
    window.width = width;
    window.height = height;
    window.window_type = native::rendering_window_type::Display{0, double(rate), primary};
    return window;
  }
  // The fake lists `windows`; the device service reads them.
  bool list(std::vector<native::RenderingWindow> windows) {
    native_fake.rendering_windows = std::move(windows);
    bool read = false;
    devices.refreshAvailableMonitors([&](auto) { read = true; });
    return QTest::qWaitFor([&] { return read; }, 10000);
  }
  // `qml` over the home screen, 1232 wide, in the root's theme.
  QQuickItem* place(const QByteArray& qml) {
    QQmlComponent component(&engine);
    component.setData(
        "import QtQuick\nimport TarnXR\nimport TarnXR.Common\n"
        "Rectangle { color: AppColors.background; width: 1280; height: 720\n"
        "  Flickable { objectName: \"placed\"; anchors.fill: parent\n"
        "    contentHeight: holder.implicitHeight + 48\n"
        "    Column { id: holder; x: 24; y: 24; width: 1232\n" +
            qml + "\n} } }",
        QUrl("qrc:/display_setup_test.qml"));
    panel.reset(qobject_cast<QQuickItem*>(component.create(engine.rootContext())));
    EXPECT_TRUE(panel) << component.errorString().toStdString();
    if (panel) panel->setParentItem(root.get());
    return panel.get();
  }
  // Photographs the window in every language, back in English after.
  void photograph_all(const QString& name) {
    QTest::mouseMove(&window, QPoint(1270, 710));
    for (const char* code : kScreenLanguages) {
      language_switch.select(code);
      photograph(name);
    }
    language_switch.select("en");
  }

  native::ArDevice glasses{"air",  "XREAL Air", "XREAL",
                           0x3318, 0x0424,      native::ar_device_type::Xreal{}};
  VirtualDisplayService displays{orvale, ui, router, native_fake, 0.01};
  std::unique_ptr<QQuickItem> panel;
};

}  // namespace tarn::app
