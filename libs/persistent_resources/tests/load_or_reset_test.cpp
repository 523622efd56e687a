#include "persistent_resources/load_or_reset.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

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

  static constexpr Sample kDefault{7, "seven", 0.5f};
  testing::TempHome home_;
  testing::LogCapture log_;
};

TEST_F(LoadOrResetTest, FirstStartPrintsNothingAndWritesTheDefault) {
  CaptureStdout();
  auto sample = load();
  EXPECT_EQ(GetCapturedStdout(), "");
  EXPECT_EQ(sample.get(), kDefault);
  EXPECT_TRUE(sample.is_revertible());
  EXPECT_EQ(sample.format(), StorageFormat::JsonPretty);
  EXPECT_EQ(read_file(file()), serialize(StorageFormat::JsonPretty, kDefault));
}

TEST_F(LoadOrResetTest, ValidFileIsLoaded) {
  write_file(file(), R"({"count": 1, "unknown member": [1, {"x": null}]})");
  CaptureStdout();
  auto sample = load();
  EXPECT_EQ(GetCapturedStdout(), "");
  EXPECT_EQ(sample.get(), (Sample{1, "none", 1.0f}));
}

TEST_F(LoadOrResetTest, DamagedFilesAreReportedDeletedAndReset) {
  const std::vector<std::pair<std::string_view, std::string_view>> cases = {
      {"{", "EOF while parsing an object at line 1 column 1"},
      {"", "EOF while parsing a value at line 1 column 0"},
      {R"({"label": "x"})", "missing field `count` at line 1 column 14"},
      {R"({"count": 1}{"count": 2})", "trailing characters at line 1 column 13"},
      {"\xfe", "invalid utf-8 sequence of 1 bytes from index 0"}};
  for (const auto& [contents, error] : cases) {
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

TEST_F(LoadOrResetTest, UnreadableFileIsKeptAndStopsTheProgram) {
  std::filesystem::create_directories(file() / "kept");
  CaptureStdout();
  EXPECT_EXIT(load(), ::testing::ExitedWithCode(EXIT_FAILURE),
              "^failed to initialize persistent data: Filesystem\\(Os \\{ code: 21, message: \"Is "
              "a directory\" \\}\\)\n$");
  EXPECT_EQ(GetCapturedStdout(), "Failed to load persistent data: Is a directory (os error 21)\n");
  EXPECT_TRUE(std::filesystem::exists(file() / "kept"));
}

TEST_F(LoadOrResetTest, StorageFolderThatCannotBeMadeStopsTheProgram) {
  write_file(folder(), "a file where the storage folder should be");
  EXPECT_EXIT(load(), ::testing::ExitedWithCode(EXIT_FAILURE),
              "^failed to initialize persistent data: Filesystem\\(Os \\{ code: [0-9]+");
}

}  // namespace
}  // namespace persistent_resources
