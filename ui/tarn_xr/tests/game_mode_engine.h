#pragma once

// The game mode's connection screen in the whole UI host with the real native library and a
// stand-in engine (Python as <program folder>/binaries/orvale) on the UI socket.

#include <gtest/gtest.h>

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>
#include <QTest>

#include <memory>

#include "app/services/native_bridge_service.h"
#include "main/app_root.h"
#include "real_native_host.h"
#include "screen_window.h"
#include "sleeping_engine.h"
#include "tarn_common/ui.h"

namespace tarn::app {

inline constexpr int kPatienceMs = 30000;

// Writes its arguments and id, links to the socket, reports the glasses, and answers the screen:
// Start Calibration and Recenter start a calibration at 0.5, the first Stop Calibration moves it
// to 0.999, the second ends the engine.
inline const char* const kEngine = R"(#!/usr/bin/python3
import json, os, socket, sys
folder = os.environ["STAND_IN_FOLDER"]
json.dump({"argv": sys.argv[1:], "pid": os.getpid()}, open(folder + "/engine.json", "w"))
s = socket.socket(socket.AF_UNIX)
s.connect(os.environ["XDG_RUNTIME_DIR"] + "/tarnxr.sock")
def event(value):
    s.sendall((json.dumps({"GlassesFusionEvent": value}) + "\n").encode())
event({"GlassConnected": "XREAL Air"})
seen, stops, buffer = set(), 0, b""
log = open(folder + "/engine_lines.txt", "a")
while True:
    data = s.recv(4096)
    if not data:
        sys.exit(0)
    buffer += data
    while b"\n" in buffer:
        line, buffer = buffer.split(b"\n", 1)
        log.write(line.decode() + "\n")
        log.flush()
        command = json.loads(line).get("GlassesCommand")
        seen.add(command)
        if command in ("StartCalibration", "Recenter") and {"StartCalibration", "Recenter"} <= seen:
            event({"CalibrationStarted": True})
            event({"CalibrationProgress": 0.5})
        if command == "StopCalibration":
            stops += 1
            if stops == 1:
                event({"CalibrationProgress": 0.999})
            else:
                sys.exit(0)
)";

class GameModeEngineTest : public ::testing::Test, public RealNativeHost, public WindowProbe {
 protected:
  GameModeEngineTest() : WindowProbe(window) {
    rules_installed(host, home);
    qputenv("STAND_IN_FOLDER", home.path().toLocal8Bit());
    EXPECT_TRUE(install_engine_program(home, kEngine));
  }
  ~GameModeEngineTest() override {
    root.reset();
    qunsetenv("STAND_IN_FOLDER");
  }

  // Home with the UI link's server up. `preferences`: further stored members, each followed by a
  // comma.
  void start_host(const QByteArray& preferences = {}) {
    home.write_preferences(
        "{" + preferences +
        R"("isFirstTime": false, "supportedGpuBackends": "{\"vulkan\":true,\"dx12\":false}"})");
    root = std::make_unique<AppRoot>(host);
    ASSERT_TRUE(root->start());
    router = root->engine()->singletonInstance<common::AppRouter*>(
        qmlTypeId("TarnXR.Common", 1, 0, "Router"));
    bars = std::make_unique<QSignalSpy>(
        root->engine()->singletonInstance<common::Ui*>(qmlTypeId("TarnXR.Common", 1, 0, "UI")),
        &common::Ui::barRequested);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return router->currentScreen() == "HomeView"; }, kPatienceMs));
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return home.app_log_text().contains("ArSocket: Server started"); }, kPatienceMs));
  }
  void open_game_mode(const QByteArray& preferences = {}) {
    start_host(preferences);
    auto& devices = root->locator().get<NativeBridgeService>();
    ASSERT_TRUE(select_remote_device(devices, kPatienceMs));
    ASSERT_TRUE(router->goNamed("game-mode", devices.selectedDeviceValue(), QVariantMap{}));
    ASSERT_TRUE(QTest::qWaitFor([&] { return shows("openTrackCard"); }, kPatienceMs));
  }
  void open_connection_screen(const QByteArray& preferences = {}) {
    open_game_mode(preferences);
    click("openTrackCard");
    ASSERT_TRUE(QTest::qWaitFor([&] { return shows("readyPanel"); }, kPatienceMs))
        << home.app_log_text().toStdString();
  }
  // The start's progress indicator has finished closing (its overlay takes the clicks until then).
  void wait_no_popup() {
    QQuickItem* overlay = nullptr;
    for (QQuickItem* item : window.contentItem()->childItems()) {
      if (QString(item->metaObject()->className()) == u"QQuickOverlay") overlay = item;
    }
    ASSERT_TRUE(overlay);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !overlay->isVisible(); }, kPatienceMs));
  }
  QStringList engine_argv() const {
    QStringList argv;
    for (const auto& arg : engine_record()["argv"].toArray())
      argv << arg.toString();
    return argv;
  }
  QJsonObject engine_record() const {
    QFile file(home.path("engine.json"));
    if (!file.open(QIODevice::ReadOnly)) return {};
    return QJsonDocument::fromJson(file.readAll()).object();
  }
  QString engine_lines() const {
    QFile file(home.path("engine_lines.txt"));
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
  }
  bool engine_gone(qint64 pid) const { return !QFile::exists(QStringLiteral("/proc/%1").arg(pid)); }

  std::unique_ptr<AppRoot> root;
  common::AppRouter* router = nullptr;
  std::unique_ptr<QSignalSpy> bars;
};

}  // namespace tarn::app
