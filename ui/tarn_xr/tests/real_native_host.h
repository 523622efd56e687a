#pragma once

// What the tests of the whole UI host with the real native library stand on: a temporary home
// whose runtime folder (the link's socket folder) is the user's alone, the main window at
// (10, 10), 1280 x 720, and libbrisel.so in the program folder.

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QQuickWindow>
#include <QTest>

#include <optional>

#include "app/host.h"
#include "app/services/native_bridge_service.h"
#include "main/app_root.h"
#include "test_support.h"

namespace tarn::app {

// Selects a device the native library loads (`load` takes its answer). A loaded device stays
// listed when a device report comes, so the selection survives; false when none came.
template <typename Load>
bool select_loaded_device(NativeBridgeService& devices, int patience_ms, Load load) {
  std::optional<native::ArDevice> loaded;
  load([&](auto device) {
    if (device) loaded = *device;
  });
  if (!QTest::qWaitFor([&] { return loaded.has_value(); }, patience_ms)) return false;
  devices.set_selected_device(loaded);
  return true;
}

// The native library's virtual glasses, so that a connected engine is kept running (the device
// service stops one without a selected device).
inline bool select_virtual_glasses(NativeBridgeService& devices, int patience_ms) {
  return select_loaded_device(devices, patience_ms,
                              [&](auto then) { devices.loadVirtualGlasses(std::move(then)); });
}

// The native library's remote device: glasses that are not virtual, without any plugged in.
inline bool select_remote_device(NativeBridgeService& devices, int patience_ms) {
  return select_loaded_device(devices, patience_ms, [&](auto then) {
    devices.loadRemoteDevice("127.0.0.1:4242", std::move(then));
  });
}

// A process's command line from /proc, its program first; empty once it has ended.
inline QStringList process_command_line(std::int64_t pid) {
  QFile file(QStringLiteral("/proc/%1/cmdline").arg(pid));
  if (!file.open(QIODevice::ReadOnly)) return {};
  return QString::fromUtf8(file.readAll()).split(QChar(u'\0'), Qt::SkipEmptyParts);
}

// A started engine's arguments, once its process runs the engine's program: just after the start
// it can still be the host's fork. Empty when it never did.
inline QStringList engine_arguments(std::int64_t pid, int patience_ms) {
  QStringList line;
  const bool runs = QTest::qWaitFor(
      [&] {
        line = process_command_line(pid);
        return !line.isEmpty() && line.first().endsWith(u"/orvale");
      },
      patience_ms);
  if (!runs) return {};
  line.removeFirst();
  return line;
}

struct RealNativeHost {
  RealNativeHost() {
    window.setGeometry(10, 10, 1280, 720);
    host.window = &window;
    host.program_folder = home.path("program");
    host.quit = [] {};
    QFile::setPermissions(home.path("xdg_runtime_dir"),
                          QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    QDir().mkpath(host.program_folder);
    QFile::link(QStringLiteral(BRISEL_LIBRARY), host.program_folder + "/libbrisel.so");
  }

  // An engine for chosen glasses (a connected engine without them is stopped): a Python stand-in
  // that links to the socket, sends `first_line` and holds the link until its input ends.
  void start_engine_stand_in(AppRoot& root, QProcess& engine, const QByteArray& first_line = {}) {
    native::ArDevice glasses;
    glasses.name = "XREAL Air";
    glasses.brand = "XREAL";
    root.locator().get<NativeBridgeService>().set_selected_device(glasses);
    engine.start("/usr/bin/python3",
                 {"-c",
                  "import socket, sys\n"
                  "s = socket.socket(socket.AF_UNIX)\n"
                  "s.connect(sys.argv[1])\n"
                  "s.sendall(sys.argv[2].encode())\n"
                  "sys.stdin.read()\n",
                  home.path("xdg_runtime_dir/tarnxr.sock"), QString::fromUtf8(first_line)});
  }

  TestHome home;
  QQuickWindow window;
  HostContext host;
};

}  // namespace tarn::app
