#pragma once

// What the runner `tarnxr` and the UI code library `app` agree on. The runner loads the library
// by absolute path, resolves kCreateAppSymbol and hands it the main window (created hidden,
// titled and sized by the runner), the command-line arguments and a way to end the program.

#include <QQuickWindow>
#include <QString>
#include <QStringList>

#include <functional>

namespace tarn::app {

struct HostContext {
  QQuickWindow* window = nullptr;
  QStringList arguments;   // after the program name, as UTF-8 (an undecodable one is empty)
  QString program_folder;  // the folder of the resolved program file
  std::function<void()> quit;
  QString program_file;       // the resolved program file, which the desktop starts for a link
  QString udev_rules_folder;  // the system's USB device rules folder when empty
};

class AppInstance {
 public:
  virtual ~AppInstance() = default;
  // Creates the services, mounts the UI into the window and shows it. False when a start-up
  // step failed (the window stays hidden; the log and standard error say why).
  virtual bool start() = 0;
  // A second start of the program handed over its arguments: the links are taken and the
  // window comes to the front.
  virtual void receive_second_start(const QStringList& arguments) = 0;
};

using CreateApp = AppInstance* (*)(const HostContext* host);
inline constexpr const char* kCreateAppSymbol = "tarnxr_create_app";

}  // namespace tarn::app
