/*
 * Checks the loader that either returns a usable resource or ends the program. Missing, valid and
 * damaged files lead to a value, and a damaged or oversized file is replaced by the default after
 * a report on standard output. When the path cannot be read as a regular file, or the folder
 * cannot be made, the process exits with a failure code and leaves what it found in place.
 */
#include "persistent_resources/load_or_reset.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <functional>

#include "platform_testing/socket_file.h"
#include "test_support.h"

namespace persistent_resources {
namespace {

using testing::read_file;
using testing::Sample;
using testing::write_file;
using ::testing::internal::CaptureStdout;
using ::testing::internal::GetCapturedStdout;

class LoadOrResetTest : public ::testing::Test {
 protected:
  std::filesystem::path folder() const { return home_.config() / "tarn_xr" / "storage"; }
  std::filesystem::path file() const { return folder() / "sample.json"; }
  Persistent<Sample> load() { return load_persistent_or_reset(folder(), "sample", kDefault); }

  // The label and ratio differ from the record's own member defaults, "none" and 1.0, so a test
  // can tell a reset from a file that merely left members out.
  static constexpr Sample kDefault{7, "seven", 0.5f};
  testing::TempHome home_;
  testing::LogCapture log_;
};

TEST_F(LoadOrResetTest, FirstStartPrintsNothingAndWritesTheDefault) {
  // The capture has to start before the load, and GetCapturedStdout ends it, so each load needs a
  // capture of its own.
  CaptureStdout();
  auto sample = load();
  EXPECT_EQ(GetCapturedStdout(), "");
  EXPECT_EQ(sample.get(), kDefault);
  EXPECT_TRUE(sample.is_revertible());
  EXPECT_EQ(sample.format(), StorageFormat::JsonPretty);
  EXPECT_EQ(read_file(file()), serialize(StorageFormat::JsonPretty, kDefault));
}

TEST_F(LoadOrResetTest, ValidFileIsLoaded) {
  // The unknown member is skipped with all its nested content, and the absent label and ratio take
  // the record's member defaults instead of those in kDefault.
  write_file(file(), R"({"count": 1, "unknown member": [1, {"x": null}]})");
  CaptureStdout();
  auto sample = load();
  EXPECT_EQ(GetCapturedStdout(), "");
  EXPECT_EQ(sample.get(), (Sample{1, "none", 1.0f}));
}

TEST_F(LoadOrResetTest, SavesThatWereCutShortAreRemovedAtTheNextLoad) {
  write_file(file(), R"({"count": 2})");
  // The leftover has the form of a temporary name: a dot, the file name, another dot and a
  // random-looking ending. Its cut-off JSON must not affect the load of the real file beside it.
  write_file(folder() / ".sample.json.q7Rt0z", R"({"cou)");
  auto sample = load();
  EXPECT_EQ(sample.get().count, 2);
  EXPECT_FALSE(std::filesystem::exists(folder() / ".sample.json.q7Rt0z"));
  EXPECT_THAT(log_.records(),
              ::testing::Contains(testing::info("removed 1 unfinished save(s) of sample beside " +
                                                file().string())));
}

TEST_F(LoadOrResetTest, DamagedFilesAreReportedDeletedAndReset) {
  // Columns count the characters read so far. The third text has 14 characters and its missing
  // field is noticed at the closing brace, hence column 14; in the fourth the first object ends at
  // 12, so the trailing text starts at 13. Bad UTF-8 is reported by byte index instead.
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"{", "EOF while parsing an object at line 1 column 1"},
      {"", "EOF while parsing a value at line 1 column 0"},
      {R"({"label": "x"})", "missing field `count` at line 1 column 14"},
      {R"({"count": 1}{"count": 2})", "trailing characters at line 1 column 13"},
      {"\xfe", "invalid utf-8 sequence of 1 bytes from index 0"}};
  for (const auto& [contents, error] : cases) {
    // Overwrites the default that the previous round's load left in the file.
    write_file(file(), contents);
    CaptureStdout();
    auto sample = load();
    EXPECT_EQ(GetCapturedStdout(), fmt::format("Failed to load persistent data: {}\n"
                                               "Deleted Persistent file: {}\n",
                                               error, file().string()));
    EXPECT_EQ(sample.get(), kDefault);
    EXPECT_EQ(read_file(file()), serialize(StorageFormat::JsonPretty, kDefault));
  }
}

TEST_F(LoadOrResetTest, AFileOverTheCapIsKeptAsideAndReset) {
  // The text is valid JSON and passes the cap by the 25 bytes around the label, so its size is the
  // sole reason to refuse it.
  const std::string huge = R"({"count": 1, "label": ")" + std::string(kLargestFile, 'x') + R"("})";
  write_file(file(), huge);
  CaptureStdout();
  auto sample = load();
  const std::string aside = file().string() + ".too-large";
  EXPECT_EQ(GetCapturedStdout(),
            fmt::format("Failed to load persistent data: the file has {} bytes, more than a "
                        "settings file may have\nKept oversized persistent file as: {}\n",
                        huge.size(), aside));
  EXPECT_EQ(sample.get(), kDefault);
  EXPECT_EQ(read_file(file()), serialize(StorageFormat::JsonPretty, kDefault));
  EXPECT_EQ(read_file(aside), huge) << "never deleted";
}

TEST_F(LoadOrResetTest, UnreadableFileIsKeptAndStopsTheProgram) {
  // The child entry shows that the directory was not emptied or replaced on the way out.
  std::filesystem::create_directories(file() / "kept");
  CaptureStdout();
  // The load runs in a child process, so its exit does not end the test. The pattern is matched
  // against the child's standard error; standard output is checked separately through the capture.
  EXPECT_EXIT(load(), ::testing::ExitedWithCode(EXIT_FAILURE),
              "^failed to initialize persistent data: Filesystem\\(Os \\{ code: 21, message: \"Is "
              "a directory\" \\}\\)\n$");
  EXPECT_EQ(GetCapturedStdout(), "Failed to load persistent data: Is a directory (os error 21)\n");
  EXPECT_TRUE(std::filesystem::exists(file() / "kept"));
}

// A FIFO would block a plain open for ever; neither it nor a socket is read, deleted or replaced.
TEST_F(LoadOrResetTest, AFifoOrASocketInThePlaceOfTheFileIsKeptAndStopsTheProgram) {
  const std::vector<std::pair<std::string_view, std::function<void(const std::filesystem::path&)>>>
      cases = {{"FIFO", [](const auto& path) { ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0); }},
               {"socket", [](const auto& path) { platform::testing::make_socket_file(path); }}};
  for (const auto& [kind, make] : cases) {
    std::filesystem::create_directories(folder());
    make(file());
    CaptureStdout();
    EXPECT_EXIT(load(), ::testing::ExitedWithCode(EXIT_FAILURE),
                "^failed to initialize persistent data: Filesystem\\(Custom \\{ kind: "
                "InvalidInput, error: \"not a regular file\" \\}\\)\n$")
        << kind;
    EXPECT_EQ(GetCapturedStdout(), "Failed to load persistent data: not a regular file\n") << kind;
    // The two checks work together: something still exists at the path, and it is not a regular
    // file written over the original.
    EXPECT_FALSE(std::filesystem::is_regular_file(file())) << kind;
    EXPECT_TRUE(std::filesystem::exists(std::filesystem::symlink_status(file()))) << kind;
    // Clears the path for the next case, which creates its own file under the same name.
    std::filesystem::remove(file());
  }
}

TEST_F(LoadOrResetTest, StorageFolderThatCannotBeMadeStopsTheProgram) {
  write_file(folder(), "a file where the storage folder should be");
  // The pattern accepts any error number, because the test cares that the folder failure stops the
  // program and not which code the system gives.
  EXPECT_EXIT(load(), ::testing::ExitedWithCode(EXIT_FAILURE),
              "^failed to initialize persistent data: Filesystem\\(Os \\{ code: [0-9]+");
}

}  // namespace
}  // namespace persistent_resources
