// engine::fatal ends the program through std::terminate with its message as the current
// exception's text, so the program's terminate handler names the reason.

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <exception>
#include <stdexcept>
#include <string>

#include "engine/error.h"

namespace engine {
namespace {

[[noreturn]] void report_current_exception() {
  std::string line = "terminate handler: ";
  try {
    std::rethrow_exception(std::current_exception());
  } catch (const std::runtime_error& error) {
    line += error.what();
  } catch (...) {
    line += "no runtime error";
  }
  line += "\n";
  (void)!::write(STDERR_FILENO, line.data(), line.size());
  std::abort();
}

TEST(FatalDeathTest, EndsThroughTheTerminateHandlerWithTheMessageAsReason) {
  EXPECT_DEATH(
      {
        std::set_terminate(report_current_exception);
        fatal("Failed to wait frame: XR_ERROR_RUNTIME_FAILURE");
      },
      "terminate handler: Failed to wait frame: XR_ERROR_RUNTIME_FAILURE");
}

// Called where no exception may leave, the end is the same.
void fatal_in_noexcept() noexcept {
  fatal("in a noexcept frame");
}

TEST(FatalDeathTest, EndsTheSameWayFromANoexceptFrame) {
  EXPECT_DEATH(
      {
        std::set_terminate(report_current_exception);
        fatal_in_noexcept();
      },
      "terminate handler: in a noexcept frame");
}

}  // namespace
}  // namespace engine
