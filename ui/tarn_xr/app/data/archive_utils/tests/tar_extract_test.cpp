/*
 * Runs extract_tar_to_disk on packages built from JSON entries and checks the listing of the
 * output folder, the file modes, the error texts, and that nothing else appears below the
 * temporary root. extract() writes the package anew and unpacks it with the top folder "tarnxr".
 * It does not empty the output folder, so tests that unpack repeatedly remove that themselves.
 */
#include "archive_utils/tar_extract.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>

#include "platform_testing/temp_dir.h"
#include "test_archives.h"

namespace archive_utils {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;
using testing::folder_contents;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

class TarExtract : public ::testing::Test {
 protected:
  std::expected<void, std::string> extract(const json& entries, const ExtractLimits& limits = {}) {
    testing::make_tar(archive(), entries);
    return extract_tar_to_disk(archive(), output(), "tarnxr", limits);
  }
  fs::path archive() const { return root_.path() / "package.tar.gz"; }
  // Neither "versions" nor "new" is made by the fixture, so the extraction starts without an
  // output folder.
  fs::path output() const { return root_.path() / "versions" / "new"; }
  // What the root holds but the archive and the output folder.
  std::map<std::string, std::string> outside() const {
    return testing::contents_outside(root_.path(), {"package.tar.gz", "versions"}, "versions/new");
  }
  // lstat reports a link itself rather than its target. The mask keeps the set-user-ID bit, so a
  // mode of 04755 would not pass for 0755.
  mode_t mode_of(const fs::path& file) const {
    struct stat status {};
    lstat(file.c_str(), &status);
    return status.st_mode & 07777;
  }

  platform::testing::TempDir root_{"tar-extract"};
};

// The top folder comes without a trailing slash and "tarnxr/data/" with one, "lib" has no entry of
// its own, and the target "../data/./texts" has to come out normalised as "../data/texts".
TEST_F(TarExtract, UnpacksTheTopFolderWithCollapsedModesAndInsideLinks) {
  ASSERT_TRUE(extract(json::array({
                          {{"name", "tarnxr"}, {"folder", true}},
                          {{"name", "tarnxr/tarnxr"}, {"text", "program"}, {"mode", 04711}},
                          {{"name", "tarnxr/data/"}, {"folder", true}},
                          {{"name", "tarnxr/data/texts"}, {"text", "words"}, {"mode", 0600}},
                          {{"name", "tarnxr/lib/libapp.so.1"}, {"text", "code"}, {"mode", 0777}},
                          {{"name", "tarnxr/lib/libapp.so"}, {"link", "libapp.so.1"}},
                          {{"name", "tarnxr/lib/up"}, {"link", "../data/./texts"}},
                      }))
                  .has_value());
  EXPECT_EQ(folder_contents(output()), (std::map<std::string, std::string>{
                                           {"data", "folder"},
                                           {"data/texts", "file: words"},
                                           {"lib", "folder"},
                                           {"lib/libapp.so", "link: libapp.so.1"},
                                           {"lib/libapp.so.1", "file: code"},
                                           {"lib/up", "link: ../data/texts"},
                                           {"tarnxr", "file: program"},
                                       }));
  // An execute bit for anyone gives 0755, so 04711 and 0777 end up alike; 0600 has none and gives
  // 0644.
  EXPECT_EQ(mode_of(output() / "tarnxr"), 0755u);
  EXPECT_EQ(mode_of(output() / "data" / "texts"), 0644u);
  EXPECT_EQ(mode_of(output() / "lib" / "libapp.so.1"), 0755u);
  EXPECT_THAT(outside(), IsEmpty());
}

// Each entry on its own after a good one: the extraction fails, names the entry, and nothing
// lands outside the output folder.
TEST_F(TarExtract, AnEntryThatWouldLeaveOrIsNoPlainFileFailsTheWhole) {
  struct Case {
    json entry;
    std::string error;
  };
  // The names climb out with "..", are absolute or lie under another top folder; the links point
  // above the folder, to an absolute path or to the top folder itself. The last entry repeats the
  // good one's name, and creating that file a second time must fail.
  const std::vector<Case> cases = {
      {{{"name", "tarnxr/../evil"}, {"text", "x"}}, "\"tarnxr/../evil\" lies outside"},
      {{{"name", "tarnxr/a/../../evil"}, {"text", "x"}}, "lies outside"},
      {{{"name", "/abs"}, {"text", "x"}}, "\"/abs\" lies outside"},
      {{{"name", "other/file"}, {"text", "x"}}, "\"other/file\" lies outside"},
      {{{"name", "tarnxr/far"}, {"link", "../out"}}, "\"tarnxr/far\" links to \"../out\""},
      {{{"name", "tarnxr/abs"}, {"link", "/etc/passwd"}}, "links to \"/etc/passwd\""},
      {{{"name", "tarnxr/top"}, {"link", "."}}, "links to \".\""},
      {{{"name", "tarnxr/hard"}, {"hardlink", "tarnxr/ok"}}, "is a hard link"},
      {{{"name", "tarnxr/pipe"}, {"fifo", true}}, "is no file, folder or link"},
      {{{"name", "tarnxr/ok"}, {"text", "again"}}, "Cannot write \"tarnxr/ok\""},
  };
  for (const Case& item : cases) {
    SCOPED_TRACE(item.entry.dump());
    // The good file of the round before would otherwise make this round fail for the wrong reason.
    fs::remove_all(output());
    const auto done = extract(json::array({{{"name", "tarnxr/ok"}, {"text", "fine"}}, item.entry}));
    ASSERT_FALSE(done.has_value());
    EXPECT_THAT(done.error(), HasSubstr(item.error));
    EXPECT_THAT(outside(), IsEmpty());
  }
}

// The link stands first in the package. Were it made at once, "l/f" would be written through it
// towards "sub"; since links wait, the file's path creates "l" as a folder and the link then finds
// its name taken.
TEST_F(TarExtract, ALinkMadeLastNeverCarriesALaterFileOutside) {
  // "tarnxr/l" -> "sub" is made after "tarnxr/l/f", which is a plain folder by then.
  const auto done = extract(json::array(
      {{{"name", "tarnxr/l"}, {"link", "sub"}}, {{"name", "tarnxr/l/f"}, {"text", "x"}}}));
  ASSERT_FALSE(done.has_value());
  EXPECT_THAT(done.error(), HasSubstr("Cannot write \"tarnxr/l\""));
  EXPECT_THAT(outside(), IsEmpty());
}

TEST_F(TarExtract, LimitsAndBrokenArchivesFailWithTheirReason) {
  const json three = json::array({{{"name", "tarnxr/a"}, {"text", "1234"}},
                                  {{"name", "tarnxr/b"}, {"text", "5678"}},
                                  {{"name", "tarnxr/c"}, {"text", "9"}}});
  // The third entry brings the count to 3, above the limit of 2.
  auto many = extract(three, {.max_entries = 2});
  ASSERT_FALSE(many.has_value());
  EXPECT_THAT(many.error(), HasSubstr("more than the 2 entries allowed"));

  fs::remove_all(output());
  // Two files of 4 bytes fill the limit exactly and pass; the third, of 1 byte, finds no room.
  auto large = extract(three, {.max_unpacked_bytes = 8});
  ASSERT_FALSE(large.has_value());
  EXPECT_THAT(large.error(), HasSubstr("unpacks to more than 8 bytes"));

  fs::remove_all(output());
  testing::make_tar(archive(), three);
  const auto size = fs::file_size(archive());
  fs::resize_file(archive(), size / 2);
  // Called directly, since extract() would write a whole package over the shortened one.
  auto truncated = extract_tar_to_disk(archive(), output(), "tarnxr");
  ASSERT_FALSE(truncated.has_value());
  EXPECT_THAT(truncated.error(), HasSubstr("The package cannot be read"));

  // Whether opening the file or reading its first header fails, the message starts the same.
  std::ofstream(archive(), std::ios::trunc) << "no archive at all, only words";
  auto junk = extract_tar_to_disk(archive(), output(), "tarnxr");
  ASSERT_FALSE(junk.has_value());
  EXPECT_THAT(junk.error(), HasSubstr("The package cannot be read"));
}

}  // namespace
}  // namespace archive_utils
