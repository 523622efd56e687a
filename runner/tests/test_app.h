#pragma once

// One application object for the runner's tests.

#include <QCoreApplication>

namespace tarn::runner {

inline void ensure_application() {
  static int argc = 1;
  static char name[] = "runner_tests";
  static char* argv[] = {name, nullptr};
  if (!QCoreApplication::instance()) new QCoreApplication(argc, argv);
}

}  // namespace tarn::runner
