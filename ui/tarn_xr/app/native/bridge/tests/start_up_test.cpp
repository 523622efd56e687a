// The start-up's steps with the library of the program folder, and replies on the UI's own
// Qt loop.

#include <gtest/gtest.h>

#include <QCoreApplication>

#include <cstdlib>
#include <filesystem>

#include "native_bridge/native_lib.h"
#include "native_bridge/qt_event_loop.h"
#include "native_bridge/start_up.h"

namespace tarn::native {
namespace {

const std::filesystem::path kProgramFolder =
    std::filesystem::path(TARN_BRISEL_LIBRARY).parent_path();

TEST(StartUp, LoadsTheProgramFoldersLibraryAndAsksForTheLogFolder) {
  unsetenv("BRISEL_FAULTS");
  setenv("XDG_STATE_HOME", "/var/state", 1);
  QueueEventLoop loop;
  EXPECT_EQ(start_native_library("/nonexistent", loop).error(),
            "the native library /nonexistent/libbrisel.so: the file does not exist");
  ASSERT_TRUE(start_native_library(kProgramFolder, loop));
  EXPECT_EQ(native_log_path(loop), "/var/state/tarn_xr/logs");
  NativeLib::instance().shutdown();
  EXPECT_EQ(native_log_path(loop), std::nullopt);
}

TEST(StartUp, RepliesRunOnTheQtLoop) {
  unsetenv("BRISEL_FAULTS");
  int argc = 1;
  char name[] = "start_up_test";
  char* argv[] = {name, nullptr};
  QCoreApplication app(argc, argv);
  QtEventLoop loop(&app);
  NativeLib lib;
  ASSERT_TRUE(wait(lib.init(kProgramFolder / kLibraryFile, loop), loop, kStartUpTimeout));
  const auto names = lib.api().getKnownMonitorNames();
  EXPECT_FALSE(names.done());
  const auto answered = wait(names, loop, kStartUpTimeout);
  ASSERT_TRUE(answered);
  EXPECT_FALSE(answered->empty());
  lib.shutdown();
}

}  // namespace
}  // namespace tarn::native
