/*
 * Exercises the resource that pairs a value in memory with a file, from its builder through load,
 * save, reload and revert. Creation reads an existing file or writes the default when none exists.
 * Failures come back as results that tell filesystem errors from content errors, and just the
 * latter can trigger an automatic revert. Misuse, such as touching an unloaded value, ends the
 * process instead. Most tests compare the file text and the log records as well as the value, so
 * the order of steps is checked too.
 */
#include "persistent_resources/persistent.h"

#include <sys/stat.h>

#include <cmath>
#include <limits>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "test_support.h"

namespace persistent_resources {
namespace {

using ::testing::ElementsAre;
using testing::error;
using testing::format_error;
using ::testing::HasSubstr;
using testing::info;
using testing::read_file;
using testing::Sample;
using testing::write_file;

// Compared with the file byte for byte: two-space indentation and no newline at the end.
constexpr std::string_view kDefaultText =
    "{\n  \"count\": 7,\n  \"label\": \"seven\",\n  \"ratio\": 0.5\n}";

class PersistentTest : public ::testing::Test {
 protected:
  // Two folder levels lie between the root and the file, so a first save has to create more than
  // one parent.
  std::filesystem::path file() const { return home_.root() / "a" / "b" / "sample.json"; }

  // A complete, valid set of settings. Tests change one by calling the same setter again on the
  // returned builder, where the later call wins. The default has to stay revertible while
  // revert_on_errors is true, since that pair of settings is checked when the resource is built.
  PersistentBuilder<Sample> builder(bool revert_on_errors = false) const {
    return Persistent<Sample>::builder()
        .name("sample")
        .format(StorageFormat::JsonPretty)
        .path(file())
        .default_value(Sample{7, "seven", 0.5f})
        .revertible(true)
        .revert_to_default_on_deserialization_errors(revert_on_errors);
  }

  // For tests that need a working resource. On a fresh home this also writes the default file and
  // logs one record, which tests of later steps drop with log_.take().
  Persistent<Sample> build() {
    auto built = builder().build_persistent();
    EXPECT_TRUE(built.has_value());
    return std::move(*built);
  }

  testing::TempHome home_;
  testing::LogCapture log_;
};

TEST_F(PersistentTest, FirstStartCreatesTheFoldersAndWritesTheDefault) {
  auto sample = build();
  EXPECT_EQ(read_file(file()), kDefaultText);
  EXPECT_EQ(sample.get(), (Sample{7, "seven", 0.5f}));
  EXPECT_EQ(sample.storage().path, file());  // no canonical form before the file exists
  EXPECT_THAT(log_.take(), ElementsAre(info("saved default sample to " + file().string())));
}

TEST_F(PersistentTest, ExistingFileIsLoadedUnderItsCanonicalPath) {
  write_file(file(), R"({"count": 3})");
  // The path goes through a link and a "." component, yet names the same file as file(). The
  // stored path must be the resolved one, which is possible here because the file already exists.
  std::filesystem::create_directory_symlink(file().parent_path(), home_.root() / "link");
  auto built = builder().path(home_.root() / "link" / "." / "sample.json").build_persistent();
  ASSERT_TRUE(built.has_value());
  EXPECT_EQ(built->get(), (Sample{3, "none", 1.0f}));
  EXPECT_EQ(built->storage().path, std::filesystem::canonical(file()));
  EXPECT_THAT(log_.take(), ElementsAre(info("loaded sample from " + file().string())));
}

TEST_F(PersistentTest, UnloadedResourceWritesTheDefaultButHoldsNoValue) {
  // Being unloaded affects the value in memory and not the file, which is still created when
  // missing.
  auto built = builder().loaded(false).build_persistent();
  ASSERT_TRUE(built.has_value());
  EXPECT_FALSE(built->is_loaded());
  EXPECT_EQ(read_file(file()), kDefaultText);
  // Death checks run their statement in a child process, so the same resource can be used for all
  // four.
  EXPECT_DEATH(built->get(), "tried to get unloaded sample");
  EXPECT_DEATH(built->get_mut(), "tried to get unloaded sample mutably");
  EXPECT_DEATH((void)built->update([](Sample&) {}), "tried to update unloaded sample");
  EXPECT_DEATH((void)built->persist(), "tried to save unloaded sample");
}

TEST_F(PersistentTest, UnloadedResourceDoesNotReadAnExistingFile) {
  write_file(file(), "not json");
  auto built = builder().loaded(false).build_persistent();
  ASSERT_TRUE(built.has_value());
  // An empty log shows that the file was neither parsed nor rewritten; otherwise "not json" would
  // have produced an error record.
  EXPECT_TRUE(log_.take().empty());
  // Reverting in memory gives the resource a value without any file access, so the broken text
  // stays.
  ASSERT_TRUE(built->revert_to_default_in_memory());
  EXPECT_EQ(built->get().count, 7);
  EXPECT_EQ(read_file(file()), "not json");
}

TEST_F(PersistentTest, BrokenFileFailsAndStaysWithoutAutomaticRevert) {
  write_file(file(), "{");
  auto built = builder().build_persistent();
  ASSERT_FALSE(built.has_value());
  EXPECT_FALSE(built.error().is_filesystem());
  EXPECT_EQ(read_file(file()), "{");
  const auto where = std::filesystem::canonical(file()).string();
  // One failure makes two records: the format layer says what is wrong with the text, then the
  // resource says which file it came from.
  EXPECT_THAT(log_.take(),
              ElementsAre(format_error("failed to parse sample as pretty JSON\n\nEOF while parsing "
                                       "an object at line 1 column 1"),
                          error("failed to load sample from " + where +
                                " due to a deserialization error")));
}

TEST_F(PersistentTest, BrokenFileIsRevertedWhenAsked) {
  // Well-formed JSON with the wrong type also counts as a deserialization error. Column 14 is the
  // last character of `true`.
  write_file(file(), "{\"count\": true}");
  auto built = builder(/*revert_on_errors=*/true).build_persistent();
  ASSERT_TRUE(built.has_value());
  EXPECT_EQ(built->get().count, 7);
  EXPECT_EQ(read_file(file()), kDefaultText);
  const auto where = std::filesystem::canonical(file()).string();
  // The record order shows the sequence: parsing fails, the load fails, the file is rewritten, and
  // then the value in memory is replaced.
  EXPECT_THAT(
      log_.take(),
      ElementsAre(format_error("failed to parse sample as pretty JSON\n\ninvalid type: boolean "
                               "`true`, expected i32 at line 1 column 14"),
                  error("failed to load sample from " + where + " due to a deserialization error"),
                  info("attempting to revert sample to default in " + where + " automatically"),
                  info("reverted sample to default in " + where),
                  info("reverted sample to default in memory")));
}

TEST_F(PersistentTest, FileThatIsNotUtf8IsAnEncodingError) {
  // Decoding comes before parsing, so the bad byte is reported and not the missing count. Its
  // index is zero-based: eleven bytes precede it.
  write_file(file(), "{\"label\": \"\xff\"}");
  auto built = builder(/*revert_on_errors=*/true).build_persistent();
  ASSERT_TRUE(built.has_value());
  EXPECT_EQ(read_file(file()), kDefaultText);
  const auto records = log_.take();
  ASSERT_FALSE(records.empty());
  EXPECT_EQ(records[0], format_error("failed to decode sample as UTF-8\n\ninvalid utf-8 sequence "
                                     "of 1 bytes from index 11"));
}

TEST_F(PersistentTest, FolderInPlaceOfTheFileIsAFilesystemErrorNeverReverted) {
  // The revert flag covers bad content, not a path that cannot be read. Rewriting here would mean
  // removing a folder, so the error is returned and a single record is logged, with no revert
  // attempt.
  std::filesystem::create_directories(file());
  auto built = builder(/*revert_on_errors=*/true).build_persistent();
  ASSERT_FALSE(built.has_value());
  EXPECT_TRUE(built.error().is_filesystem());
  EXPECT_EQ(built.error().text(), "Is a directory (os error 21)");
  EXPECT_TRUE(std::filesystem::is_directory(file()));
  EXPECT_THAT(log_.take(), ElementsAre(error("failed to load sample from " + file().string() +
                                             ": Is a directory (os error 21)")));
}

TEST_F(PersistentTest, UnwritableFolderFailsCreation) {
  // The file "a" takes the place of the first parent folder, so "a/b" cannot be created and the
  // default has nowhere to go.
  write_file(home_.root() / "a", "a file where the folder should be");
  auto built = builder().build_persistent();
  ASSERT_FALSE(built.has_value());
  EXPECT_TRUE(built.error().is_filesystem());
  const auto records = log_.take();
  ASSERT_EQ(records.size(), 1u);
  EXPECT_THAT(records[0].text,
              HasSubstr("failed to create the parent directory for sample at " + file().string()));
}

TEST_F(PersistentTest, PersistUpdateSetAndReloadRoundTrip) {
  auto sample = build();
  ASSERT_TRUE(sample.update([](Sample& s) { s.count = 8; }));
  // get_mut changes memory alone: it adds no record to the log, and the label reaches the file
  // with the persist() that follows.
  sample.get_mut().label = "eight";
  ASSERT_TRUE(sample.persist());
  ASSERT_TRUE(sample.set(Sample{9, "nine", 2.0f}));
  // Changes the file behind the resource's back. The text has no ratio, so after the reload it is
  // the member default 1.0 and not the 2.0 held before: a reload replaces the whole value instead
  // of merging.
  write_file(file(), R"({"count": 10, "label": "ten"})");
  ASSERT_TRUE(sample.reload());
  EXPECT_EQ(sample.get(), (Sample{10, "ten", 1.0f}));
  const auto where = file().string();
  // The three equal records belong to update, persist and set, in that order.
  EXPECT_THAT(
      log_.take(),
      ElementsAre(info("saved default sample to " + where), info("saved new sample to " + where),
                  info("saved new sample to " + where), info("saved new sample to " + where),
                  info("reloaded sample from " + where)));
}

TEST_F(PersistentTest, FailedSaveKeepsTheChangeForTheNextSave) {
  auto sample = build();
  const auto folder = file().parent_path();
  std::filesystem::remove_all(folder);
  // With a regular file as its parent the path cannot be opened, which the system reports as error
  // 20.
  write_file(folder, "a file where the folder was");
  log_.take();
  auto saved = sample.update([](Sample& s) { s.count = 11; });
  ASSERT_FALSE(saved.has_value());
  EXPECT_TRUE(saved.error().is_filesystem());
  EXPECT_THAT(log_.take(), ElementsAre(error("failed to save new sample to " + file().string() +
                                             ": Not a directory (os error 20)")));
  // A failed save does not undo the change. Callers may rely on the new value and try again, as
  // persist() does below once the folder is back.
  EXPECT_EQ(sample.get().count, 11);
  std::filesystem::remove(folder);
  std::filesystem::create_directory(folder);
  ASSERT_TRUE(sample.persist());
  EXPECT_THAT(read_file(file()), HasSubstr("\"count\": 11"));
}

TEST_F(PersistentTest, RevertWritesTheDefaultAndReplacesTheValue) {
  auto sample = build();
  ASSERT_TRUE(sample.set(Sample{1, "one", 1.0f}));
  log_.take();
  ASSERT_TRUE(sample.revert_to_default());
  EXPECT_EQ(sample.get().count, 7);
  EXPECT_EQ(read_file(file()), kDefaultText);
  // The file is written before the value in memory is replaced.
  EXPECT_THAT(log_.take(), ElementsAre(info("reverted sample to default in " + file().string()),
                                       info("reverted sample to default in memory")));
}

TEST_F(PersistentTest, RevertOfAnUnloadedResourceRewritesTheFileOnly) {
  write_file(file(), R"({"count": 2})");
  auto built = builder().loaded(false).build_persistent();
  ASSERT_TRUE(built.has_value());
  // Reverting does not load the resource: the file gets the default, and get() would still end the
  // process.
  ASSERT_TRUE(built->revert_to_default());
  EXPECT_FALSE(built->is_loaded());
  EXPECT_EQ(read_file(file()), kDefaultText);
}

TEST_F(PersistentTest, ReloadFailuresKeepTheValue) {
  auto sample = build();
  ASSERT_TRUE(sample.set(Sample{5, "five", 1.0f}));
  // Cut-off JSON; without the revert flag the reload fails and both the file and the value 5 are
  // left alone.
  write_file(file(), "[");
  EXPECT_FALSE(sample.reload());
  EXPECT_EQ(sample.get().count, 5);
  // A missing file is an error for a reload, whereas building a resource would create it with the
  // default.
  std::filesystem::remove(file());
  log_.take();
  auto reloaded = sample.reload();
  ASSERT_FALSE(reloaded.has_value());
  EXPECT_TRUE(reloaded.error().is_filesystem());
  EXPECT_EQ(sample.get().count, 5);
  EXPECT_FALSE(std::filesystem::exists(file()));
  EXPECT_THAT(log_.take(), ElementsAre(error("failed to reload sample from " + file().string() +
                                             ": No such file or directory (os error 2)")));
}

TEST_F(PersistentTest, ReloadRevertsABrokenFileWhenAsked) {
  auto built = builder(/*revert_on_errors=*/true).build_persistent();
  ASSERT_TRUE(built.has_value());
  ASSERT_TRUE(built->set(Sample{5, "five", 1.0f}));
  write_file(file(), "[");
  ASSERT_TRUE(built->reload());
  // The result is the default 7, neither the broken text nor the 5 that was in memory before.
  EXPECT_EQ(built->get().count, 7);
  EXPECT_EQ(read_file(file()), kDefaultText);
}

TEST_F(PersistentTest, DefaultThatCannotBeReadBackIsNeverWritten) {
  // JSON has no NaN, so it is written as null, which reads back as an error for a float. The text
  // is checked before anything reaches the disk: its fourth line, `  "ratio": null`, ends at
  // column 15.
  auto built = builder().default_value(Sample{1, "nan", std::nanf("")}).build_persistent();
  ASSERT_FALSE(built.has_value());
  EXPECT_FALSE(std::filesystem::exists(file()));
  EXPECT_THAT(log_.take().back(), error("failed to save default sample to " + file().string() +
                                        ": invalid type: null, expected f32 at line 4 column 15"));
}

TEST_F(PersistentTest, NonFiniteValuesAreRefusedAndTheFileKept) {
  auto sample = build();
  ASSERT_TRUE(sample.set(Sample{3, "three", 3.0f}));
  const std::string saved = read_file(file());
  // Infinity and NaN are refused in the same way, as content errors, and the last good save stays
  // in the file.
  for (float bad : {std::numeric_limits<float>::infinity(), std::nanf("")}) {
    auto refused = sample.update([bad](Sample& s) { s.ratio = bad; });
    ASSERT_FALSE(refused.has_value());
    EXPECT_FALSE(refused.error().is_filesystem());
    EXPECT_EQ(read_file(file()), saved);
  }
  // The reload restores the value from that good file, whatever the refused updates left in
  // memory.
  ASSERT_TRUE(sample.reload());
  EXPECT_EQ(sample.get(), (Sample{3, "three", 3.0f}));
}

TEST_F(PersistentTest, ContractViolationsStop) {
  // An automatic revert needs a resource that may be reverted, so the builder rejects this
  // combination before it looks at the file.
  EXPECT_DEATH((void)builder(/*revert_on_errors=*/true).revertible(false).build_persistent(),
               "revert to default on deserialization errors is set for a non-revertible "
               "persistent resource");
  // A non-revertible resource builds and works normally; it is the revert calls that end the
  // process, for the file and for memory alike.
  auto built = builder().revertible(false).build_persistent();
  ASSERT_TRUE(built.has_value());
  EXPECT_FALSE(built->is_revertible());
  EXPECT_DEATH((void)built->revert_to_default(), "tried to revert non-revertible sample");
  EXPECT_DEATH((void)built->revert_to_default_in_memory(), "tried to revert non-revertible sample");
}

TEST_F(PersistentTest, BuilderChecksItsRequiredSettingsInOrder) {
  // Each chain below sets one more value than the last, so the messages show the order of the
  // checks: name, format, path, default.
  EXPECT_DEATH((void)Persistent<Sample>::builder().build_persistent(),
               "persistent resource name is not set");
  EXPECT_DEATH((void)Persistent<Sample>::builder().name("sample").build_persistent(),
               "persistent resource format is not set");
  EXPECT_DEATH((void)Persistent<Sample>::builder()
                   .name("sample")
                   .format(StorageFormat::Json)
                   .build_persistent(),
               "persistent resource path is not set");
  EXPECT_DEATH((void)Persistent<Sample>::builder()
                   .name("sample")
                   .format(StorageFormat::Json)
                   .path(file())
                   .build_persistent(),
               "persistent resource default is not set");
  EXPECT_FALSE(std::filesystem::exists(file()));
}

}  // namespace
}  // namespace persistent_resources
