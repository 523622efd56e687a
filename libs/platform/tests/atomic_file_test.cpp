/*
 * Runs the atomic file writer and the removal of its leftovers against a real temporary folder,
 * fresh for each test. The tests look at the result from outside: contents, permission bits and
 * the names left in the folder. Listing the folder after a write, successful or failed, is what
 * shows that no temporary file stayed behind.
 */
#include "platform/atomic_file.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform_testing/temp_dir.h"

namespace platform {
namespace {

namespace fs = std::filesystem;
using ::testing::ElementsAre;

class AtomicFile : public ::testing::Test {
 protected:
  // The order of directory_iterator is unspecified, so a caller that expects several names must
  // sort them first.
  std::vector<std::string> folder_entries() const {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder_.path()))
      names.push_back(entry.path().filename().string());
    return names;
  }
  static std::string contents(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
  }
  static unsigned mode(const fs::path& path) {
    struct stat info {};
    EXPECT_EQ(::stat(path.c_str(), &info), 0) << path;
    return info.st_mode & 07777;
  }

  testing::TempDir folder_{"atomic_file"};
  // Must stay declared after folder_, since members are initialized in declaration order and this
  // one reads folder_.path().
  const fs::path file_ = folder_.path() / "file.json";
};

TEST_F(AtomicFile, ReplacesTheContentsKeepsTheModeAndLeavesNoTemporaryFile) {
  std::ofstream(file_) << "a much longer old text that the new one must not keep any of";
  // Mode 0444 matters: unless run as root, the file cannot be opened for writing, so only
  // replacing it can succeed. The long old text is there for the first round only.
  for (const unsigned old_mode : {0600u, 0640u, 0444u}) {
    ASSERT_EQ(::chmod(file_.c_str(), old_mode), 0);
    ASSERT_TRUE(write_file_atomically(file_, "{\"on\":false}"));
    EXPECT_EQ(contents(file_), "{\"on\":false}");
    EXPECT_EQ(mode(file_), old_mode);
    EXPECT_THAT(folder_entries(), ElementsAre("file.json"));
  }
}

TEST_F(AtomicFile, ANewFileIsReadableByAll) {
  ASSERT_TRUE(write_file_atomically(file_, ""));
  EXPECT_EQ(contents(file_), "");
  EXPECT_EQ(mode(file_), 0644u);
}

TEST_F(AtomicFile, AFailedWriteKeepsTheOldFileAndNamesTheCause) {
  // This makes file.json itself a folder with a child, and a file cannot be renamed over a folder,
  // hence EISDIR.
  fs::create_directories(file_ / "occupied");
  const auto replaced = write_file_atomically(file_, "{}");
  ASSERT_FALSE(replaced);
  EXPECT_EQ(replaced.error(), std::error_code(EISDIR, std::generic_category()));
  EXPECT_TRUE(fs::is_directory(file_ / "occupied"));
  EXPECT_THAT(folder_entries(), ElementsAre("file.json"));

  const auto no_folder = write_file_atomically(folder_.path() / "missing" / "file.json", "{}");
  ASSERT_FALSE(no_folder);
  EXPECT_EQ(no_folder.error(), std::error_code(ENOENT, std::generic_category()));
}

// Only what a cut-short write of this file leaves goes: the exact name, a regular file.
TEST_F(AtomicFile, LeftoverTemporariesOfTheFileAndNothingElseAreRemoved) {
  std::ofstream(file_) << "{}";
  for (const char* name : {".file.json.a1B2c3", ".file.json.ZZZZZZ", ".file.json.000000"})
    std::ofstream(folder_.path() / name) << "{\"cut";
  // Each name misses the pattern in one way: a suffix of three, seven or again seven characters, a
  // hyphen among the six, another file's name, or no leading dot.
  for (const char* name : {".file.json.abc", ".file.json.abcdefg", ".file.json.ab-def",
                           ".other.json.a1B2c3", "file.json.a1B2c3", ".file.json.a1B2c3x"})
    std::ofstream(folder_.path() / name) << "kept";
  // "folder" and "linked" are six letters each, so these two names do match and only their file
  // type spares them.
  fs::create_directory(folder_.path() / ".file.json.folder");
  fs::create_symlink(file_, folder_.path() / ".file.json.linked");

  EXPECT_EQ(remove_leftover_temporaries(file_), 3u);
  std::vector<std::string> left = folder_entries();
  std::ranges::sort(left);
  EXPECT_THAT(left, ElementsAre(".file.json.a1B2c3x", ".file.json.ab-def", ".file.json.abc",
                                ".file.json.abcdefg", ".file.json.folder", ".file.json.linked",
                                ".other.json.a1B2c3", "file.json", "file.json.a1B2c3"));
  EXPECT_EQ(contents(file_), "{}");
  EXPECT_EQ(remove_leftover_temporaries(folder_.path() / "missing" / "file.json"), 0u);
}

}  // namespace
}  // namespace platform
