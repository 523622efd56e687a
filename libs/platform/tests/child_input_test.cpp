// The input of a test's child process: lines written reach it, and a write to a child that has
// gone fails instead of ending the test with SIGPIPE. Its output is read in whole lines.

#include <gtest/gtest.h>

#include <chrono>

#include "platform_testing/child_process.h"

namespace platform::testing {
namespace {

using namespace std::chrono_literals;

TEST(ChildInput, WrittenLinesReachTheChildAndItsEndEndsIt) {
  ChildProcess cat("cat", {}, {}, ChildInput::open_pipe);
  ASSERT_TRUE(cat.write_input("one\ntwo\n"));
  EXPECT_EQ(cat.read_line(30s), "one");
  EXPECT_EQ(cat.read_line(30s), "two");
  cat.close_input();
  EXPECT_EQ(cat.wait_for_exit(30s), 0);
  EXPECT_FALSE(cat.write_input("three\n")) << "no input left to write to";
}

TEST(ChildInput, ALineThatHasOnlyBegunIsReadWholeOnceItEnds) {
  ChildProcess cat("cat", {}, {}, ChildInput::open_pipe);
  ASSERT_TRUE(cat.write_input("ab"));
  ASSERT_TRUE(cat.wait_for_output("ab", 30s));
  EXPECT_EQ(cat.read_line(10ms), "") << "no whole line yet";
  ASSERT_TRUE(cat.write_input("c\ntail"));
  EXPECT_EQ(cat.read_line(30s), "abc");
  cat.close_input();
  EXPECT_EQ(cat.read_line(30s), "tail") << "the last line, without its line feed";
  EXPECT_EQ(cat.read_line(10ms), "");
}

TEST(ChildInput, AWriteToAChildThatHasGoneFails) {
  ChildProcess gone("true", {}, {}, ChildInput::open_pipe);
  ASSERT_EQ(gone.wait_for_exit(30s), 0);
  EXPECT_FALSE(gone.write_input("anyone?\n"));
  EXPECT_FALSE(gone.write_input("still?\n")) << "and again, the test still running";
}

TEST(ChildInput, AChildReadingFromNullHasNoInputToWrite) {
  ChildProcess child("true", {});
  EXPECT_FALSE(child.write_input("x"));
}

}  // namespace
}  // namespace platform::testing
