#pragma once

// The whole UI host on the real native library in its window, with the virtual glasses selected
// and a Python stand-in for the engine's end of the UI link: the stand-in prints each line it
// gets that contains a filter word and sends every line written to it.

#include <QtQuickTest/quicktest.h>
#include <QDir>
#include <QFileInfo>
#include <QProcess>

#include <memory>

#include "main/app_root.h"
#include "real_native_host.h"
#include "screen_window.h"
#include "tarn_common/qml_services.h"
#include "tarnxr_locale/localisation.h"

namespace tarn::app {

struct RunningHost : RealNativeHost {
  static constexpr int kPatienceMs = 60000;

  ~RunningHost() {
    link.kill();
    link.waitForFinished();
  }

  // Starts the host and waits for its link server; false when either does not come.
  bool launch() {
    root = std::make_unique<AppRoot>(host);
    return root->start() &&
           QTest::qWaitFor([&] { return home.app_log_text().contains("ArSocket: Server started"); },
                           kPatienceMs) &&
           select_virtual_glasses(root->locator().get<NativeBridgeService>(), kPatienceMs);
  }
  // Connects the stand-in to the link's socket.
  bool start_link(const QString& filter) {
    link.start("/usr/bin/python3", {"-u", "-c",
                                    "import socket, sys, threading\n"
                                    "s = socket.socket(socket.AF_UNIX)\n"
                                    "s.connect(sys.argv[1])\n"
                                    "def forward():\n"
                                    "    for line in sys.stdin:\n"
                                    "        s.sendall(line.encode())\n"
                                    "threading.Thread(target=forward, daemon=True).start()\n"
                                    "for line in s.makefile():\n"
                                    "    if sys.argv[2] in line:\n"
                                    "        print(line.strip())\n",
                                    home.path("xdg_runtime_dir/tarnxr.sock"), filter});
    return link.waitForStarted();
  }
  void send_line(const QByteArray& line) { link.write(line + "\n"); }
  // What the stand-in printed so far, the newest last.
  const QStringList& received() {
    lines += QString::fromUtf8(link.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
    return lines;
  }
  bool wait_received(qsizetype count) {
    return QTest::qWaitFor([&] { return received().size() >= count; }, kPatienceMs);
  }

  // The services the screens see.
  template <class T>
  T& shown() {
    T* service = common::service_for<T>(root->engine());
    EXPECT_TRUE(service);
    return *service;
  }
  QQuickItem* in(const char* outer, const char* inner) {
    QQuickItem* item = probe.find(outer);
    return item ? WindowProbe::find_in(item, inner) : nullptr;
  }
  // Photographs the window (photograph_window) once drawing has settled.
  void photograph(const QString& name) {
    ASSERT_TRUE(QQuickTest::qWaitForPolish(&window));
    photograph_window(window, name, shown<locale::Localisation>().currentCode());
  }

  std::unique_ptr<AppRoot> root;
  QProcess link;
  QStringList lines;
  WindowProbe probe{window};
};

}  // namespace tarn::app
