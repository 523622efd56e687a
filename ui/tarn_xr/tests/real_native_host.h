#pragma once

// What the tests of the whole UI host with the real native library stand on: a temporary home
// whose runtime folder (the link's socket folder) is the user's alone, the main window at
// (10, 10), 1280 x 720, and libbrisel.so in the program folder.

#include <QDir>
#include <QFile>
#include <QQuickWindow>

#include "app/host.h"
#include "test_support.h"

namespace tarn::app {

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

  TestHome home;
  QQuickWindow window;
  HostContext host;
};

}  // namespace tarn::app
