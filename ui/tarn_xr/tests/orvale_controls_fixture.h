#pragma once

// The controls that steer the engine on a panel over the home screen, in a window on the test
// display, with the engine link on the library's fake and the XREAL glasses selected.

#include <gtest/gtest.h>

#include <QQmlComponent>

#include <memory>
#include <vector>

#include "screen_window.h"

namespace tarn::app {

class OrvaleControlsFixture : public ::testing::Test, public ScreenWindow {
 protected:
  void SetUp() override {
    bool linked = false;
    orvale.init([&] { linked = true; });
    ASSERT_TRUE(QTest::qWaitFor([&] { return linked; }, 10000));
    native::ArDevice glasses{"air",  "XREAL Air", "XREAL",
                             0x3318, 0x0424,      native::ar_device_type::Xreal{}};
    devices.set_selected_device(glasses);
    show("HomeView");
    ASSERT_TRUE(wait_settled());
  }
  // The controls on a panel over the home screen, as a set-up panel holds them.
  QQuickItem* place(const QByteArray& controls) {
    QQmlComponent component(&engine);
    component.setData(
        "import QtQuick\nimport TarnXR\nimport TarnXR.Common\n"
        "Rectangle { color: AppColors.background; width: 1280; height: 720\n"
        "  Column { x: 24; y: 24; width: 1232; spacing: 24\n" +
            controls + "\n} }",
        QUrl("qrc:/controls_test.qml"));
    panel.reset(qobject_cast<QQuickItem*>(component.create(engine.rootContext())));
    EXPECT_TRUE(panel) << component.errorString().toStdString();
    if (panel) panel->setParentItem(window.contentItem());
    return panel.get();
  }
  void link_up() { orvale.handle_client_message(native::client_message::Connected{}); }
  // Presses the button of the open dialog that carries `label`.
  void press_dialog_button(const QString& label) {
    ASSERT_FALSE(dialogs.isEmpty());
    const QVariantList args = dialogs.back();
    const QStringList labels = args.at(1).toMap()["buttons"].toStringList();
    ASSERT_TRUE(labels.contains(label)) << labels.join(", ").toStdString();
    ui.dialogAction(args.at(0).toInt(), static_cast<int>(labels.indexOf(label)));
  }
  // The messages of one kind sent to the engine so far.
  template <class Message>
  std::vector<Message> sent() const {
    std::vector<Message> found;
    for (const auto& message : native_fake.sent) {
      if (const auto* one = std::get_if<Message>(&message)) found.push_back(*one);
    }
    return found;
  }
  std::vector<native::server_message::CameraMoveInput> moves() const {
    return sent<native::server_message::CameraMoveInput>();
  }

  std::unique_ptr<QQuickItem> panel;
};

}  // namespace tarn::app
