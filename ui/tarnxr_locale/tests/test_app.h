#pragma once

// One application object for the translators of the tests.

#include <QCoreApplication>

namespace tarn::locale {

inline void ensure_application() {
  static int argc = 1;
  static char name[] = "tarnxr_locale_tests";
  static char* argv[] = {name, nullptr};
  if (!QCoreApplication::instance()) new QCoreApplication(argc, argv);
}

}  // namespace tarn::locale
