/*
 * Checks the size limit of read_small_file and the errors it gives for paths that hold no regular
 * file, using real entries in a temporary folder.
 */
#include "platform/small_file.h"

#include <sys/stat.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include <gtest/gtest.h>

#include "platform_testing/socket_file.h"
#include "platform_testing/temp_dir.h"

namespace platform {
namespace {

namespace fs = std::filesystem;
using Kind = SmallFileError::Kind;

TEST(SmallFile, ReadsARegularFileWholeUpToTheLimit) {
  testing::TempDir folder("small_file");
  const fs::path file = folder.path() / "file.json";
  std::ofstream(file) << "0123456789";
  // The limit is inclusive: ten bytes pass with 10 and fail with 9, and the error then carries the
  // actual size, 10.
  EXPECT_EQ(read_small_file(file, 10), "0123456789");
  const auto over = read_small_file(file, 9);
  ASSERT_FALSE(over);
  EXPECT_EQ(over.error().kind, Kind::TooLarge);
  EXPECT_EQ(over.error().size, 10u);
}

// What stands in the file's place is refused without blocking, and left where it is.
TEST(SmallFile, RefusesWhatIsNotARegularFile) {
  testing::TempDir folder("small_file");
  const fs::path file = folder.path() / "file.json";
  // make puts the entry at the shared path. os_error is an errno value for Kind::Os and 0 for the
  // kind that involves no failed system call.
  const struct {
    const char* name;
    std::function<void()> make;
    Kind kind;
    int os_error;
  } cases[] = {
      {"missing", [] {}, Kind::Os, ENOENT},
      {"folder", [&] { fs::create_directory(file); }, Kind::Os, EISDIR},
      {"FIFO", [&] { ASSERT_EQ(::mkfifo(file.c_str(), 0600), 0); }, Kind::NotARegularFile, 0},
      {"socket", [&] { testing::make_socket_file(file); }, Kind::NotARegularFile, 0},
  };
  for (const auto& c : cases) {
    c.make();
    // Nobody writes to the FIFO, so an ordinary blocking open for reading would hang here.
    const auto read = read_small_file(file, 1024);
    ASSERT_FALSE(read) << c.name;
    EXPECT_EQ(read.error().kind, c.kind) << c.name;
    EXPECT_EQ(read.error().os_error, c.os_error) << c.name;
    std::error_code ignored;
    // Clears the path for the next case; for "missing" there is nothing to remove, which is no
    // error.
    fs::remove(file, ignored);
  }
}

}  // namespace
}  // namespace platform
