/*
 * Checks the channel's answer against a direct uname call, and that near misses of the method name
 * get none.
 */
#include <gtest/gtest.h>
#include <sys/utsname.h>

#include "quorra/quorra.h"

namespace quorra {
namespace {

TEST(Quorra, ThePlatformVersionIsTheKernelRelease) {
  struct utsname system {};
  ASSERT_EQ(uname(&system), 0);
  EXPECT_EQ(handle_method_call("getPlatformVersion"), "Linux " + std::string(system.release));
}

TEST(Quorra, OtherMethodsAreNotImplemented) {
  // Case and a trailing blank count: the name must match exactly.
  for (std::string_view method : {"", "getplatformversion", "getPlatformVersion ", "listen"})
    EXPECT_EQ(handle_method_call(method), std::nullopt) << method;
}

}  // namespace
}  // namespace quorra
