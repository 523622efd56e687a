/*
 * Checks that opening a library and looking up a function report failure as a text in the result,
 * and that a function found can be called.
 */
#include "platform/dynamic_library.h"

#include <string>
#include <utility>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace platform {
namespace {

using ::testing::HasSubstr;
using Answer = int (*)();

TEST(DynamicLibrary, OnlyAnAbsolutePathIsLoaded) {
  using namespace std::string_literals;
  // The s suffix keeps the embedded zero, so the last path has six characters. It starts with a
  // slash but is refused as well, since a C string would end at "/lib".
  for (const std::string& path : {"libm.so.6"s, "./libm.so.6"s, ""s, "/lib\0x"s}) {
    const auto library = DynamicLibrary::open(path);
    ASSERT_FALSE(library) << path;
    EXPECT_EQ(library.error(), "not an absolute path: " + path);
  }
  // This path is absolute, so the failure comes from loading; just the path is expected in the
  // text.
  const auto missing = DynamicLibrary::open("/nonexistent/libnothing.so");
  ASSERT_FALSE(missing);
  EXPECT_THAT(missing.error(), HasSubstr("/nonexistent/libnothing.so"));
}

TEST(DynamicLibrary, ResolvesFunctionsByNameAndStaysLoadedWhenMoved) {
  auto opened = DynamicLibrary::open(TARN_TEST_LIBRARY);
  ASSERT_TRUE(opened) << opened.error();
  // The lookups below go through the object moved to.
  const DynamicLibrary library = std::move(*opened);
  const auto answer = library.function<Answer>("platform_test_answer");
  ASSERT_TRUE(answer) << answer.error();
  EXPECT_EQ((*answer)(), 42);
  const auto absent = library.function<Answer>("platform_test_absent");
  ASSERT_FALSE(absent);
  EXPECT_THAT(absent.error(), HasSubstr("platform_test_absent"));
}

}  // namespace
}  // namespace platform
