/*
 * Creates the test process's one Qt application object, of the kind its first caller asks for.
 */
#include "ui_testing/application.h"

#include <QApplication>
#include <QCoreApplication>

namespace tarn::ui_testing {

void ensure_application(ApplicationKind kind) {
  // Qt keeps referring to argc and argv, so they must live as long as the application.
  static int argc = 1;
  static char name[] = "tarnxr";
  static char* argv[] = {name, nullptr};
  if (QCoreApplication::instance()) return;
  if (kind == ApplicationKind::Gui) {
    new QApplication(argc, argv);
  } else {
    new QCoreApplication(argc, argv);
  }
}

}  // namespace tarn::ui_testing
