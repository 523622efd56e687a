// tarnxr: the UI host program. One instance per user session: a second start hands its
// arguments to the first and ends. The first loads the UI code library from its own folder and
// runs the main window until the UI code destroys it.

#include <QApplication>
#include <QFileInfo>
#include <QQuickWindow>
#include <QScreen>

#include <cstdio>
#include <cstring>
#include <memory>

#include "app/host.h"
#include "runner/app_library.h"
#include "runner/arguments.h"
#include "runner/single_instance.h"
#include "runner/window_geometry.h"
#include "webxr_browser/web_view_environment.h"

namespace {

void fail(const char* what, const QString& why) {
  std::fprintf(stderr, "tarnxr: %s: %s\n", what, why.toLocal8Bit().constData());
}

}  // namespace

int main(int argc, char** argv) {
  // The installer and the launcher ask a program folder which version it holds.
  if (argc == 2 && std::strcmp(argv[1], "--version") == 0) {
    std::printf("%s\n", TARNXR_VERSION);
    return 0;
  }
  // The web engine starts before the application object; Widgets for the tray icon and its menu.
  webxr::prepareWebEngine();
  QApplication application(argc, argv);
  QGuiApplication::setApplicationName(QStringLiteral("tarnxr"));
  QGuiApplication::setApplicationDisplayName(QStringLiteral("TarnXR"));
  QGuiApplication::setOrganizationDomain(QStringLiteral("com.quenor"));
  QGuiApplication::setApplicationVersion(QStringLiteral(TARNXR_VERSION));
  // The UI code decides when the program ends (it destroys the window).
  QGuiApplication::setQuitOnLastWindowClosed(false);
  QStringList arguments = tarn::runner::command_line_args(argc, argv);

  auto folder = tarn::runner::private_folder();
  if (!folder) {
    fail("no private folder for the instance check", folder.error());
    return 1;
  }
  tarn::runner::SingleInstance instance(*folder);
  auto outcome = instance.claim(arguments);
  if (!outcome) {
    fail("instance check", outcome.error());
    return 1;
  }
  if (*outcome == tarn::runner::SingleInstance::Outcome::Forwarded) return 0;
  if (*outcome == tarn::runner::SingleInstance::Outcome::FoundLate) return 1;

  QString program_folder = QFileInfo(QCoreApplication::applicationFilePath()).canonicalPath();
  auto library = tarn::runner::AppLibrary::load(program_folder);
  if (!library) {
    fail("cannot load the UI code", library.error());
    return 1;
  }

  QQuickWindow window;
  window.setTitle(QStringLiteral("TarnXR"));
  QScreen* screen = QGuiApplication::screenAt(QPoint(10, 10));
  if (!screen) screen = QGuiApplication::primaryScreen();
  auto geometry = tarn::runner::scaled_geometry(screen ? screen->logicalDotsPerInch() : 96.0);
  window.setGeometry(geometry.x, geometry.y, geometry.width, geometry.height);

  tarn::app::HostContext host{&window, arguments, program_folder,
                              [] { QCoreApplication::exit(0); }};
  host.program_file = QFileInfo(QCoreApplication::applicationFilePath()).canonicalFilePath();
  std::unique_ptr<tarn::app::AppInstance> ui(library->create_app()(&host));
  QObject::connect(&instance, &tarn::runner::SingleInstance::secondStart,
                   [&ui](const QStringList& forwarded, bool forward) {
                     ui->receive_second_start(forward ? forwarded : QStringList());
                   });
  if (!ui->start()) return 1;
  int code = QGuiApplication::exec();
  ui.reset();
  return code;
}
