/*
 * Runs the tests, then does by hand the parts of a normal exit that are still wanted, because
 * _Exit skips them.
 */
#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>

#include "ui_testing/web_engine_process.h"

#ifdef __SANITIZE_ADDRESS__
#include <sanitizer/lsan_interface.h>
#endif

namespace tarn::ui_testing {
namespace {

QTemporaryDir& data_home() {
  static QTemporaryDir folder;
  return folder;
}

}  // namespace

void use_private_data_home() {
  qputenv("XDG_DATA_HOME", data_home().path().toUtf8());
}

}  // namespace tarn::ui_testing

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  const int result = RUN_ALL_TESTS();
  // The static folder's destructor will not run, so it is deleted here.
  tarn::ui_testing::data_home().remove();
#ifdef __SANITIZE_ADDRESS__
  __lsan_do_leak_check();
#endif
  // _Exit need not flush open streams.
  std::fflush(nullptr);
  std::_Exit(result);
}
