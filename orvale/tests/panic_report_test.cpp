/*
 * Each case ends a process on purpose and checks what it leaves on stderr. EXPECT_DEATH runs its
 * block in a child process, so the handler installed there never reaches the other tests, and
 * matches the given pattern against the child's stderr. The cases reach the report through an
 * uncaught exception, a bare std::terminate and engine::fatal.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <thread>

#include "data/panic_report.h"
#include "engine/error.h"

namespace orvale {
namespace {

void raise(const char* what) {
  throw std::runtime_error(what);
}
// The exception leaves a noexcept frame, as one leaving main or a thread would: no handler.
void raise_uncaught(const char* what) noexcept {
  raise(what);
}

TEST(PanicReportDeathTest, AnUncaughtExceptionSaysPanickedWithItsText) {
  EXPECT_DEATH(
      {
        install_panic_report();
        raise_uncaught("no adapter");
      },
      "thread 'main' panicked: no adapter");
}

TEST(PanicReportDeathTest, TerminateOnAWorkerNamesTheThread) {
  EXPECT_DEATH(
      {
        install_panic_report();
        std::thread worker([] {
          // Named before terminating, since the report has to print this name rather than 'main'.
          pthread_setname_np(pthread_self(), "ui-link");
          std::terminate();
        });
        worker.join();
      },
      "thread 'ui-link' panicked: std::terminate called");
}

TEST(PanicReportDeathTest, AnEngineFatalEndSaysPanickedWithItsMessage) {
  EXPECT_DEATH(
      {
        install_panic_report();
        engine::fatal("Failed to poll event: XR_ERROR_RUNTIME_FAILURE");
      },
      "thread 'main' panicked: Failed to poll event: XR_ERROR_RUNTIME_FAILURE");
}

}  // namespace
}  // namespace orvale
