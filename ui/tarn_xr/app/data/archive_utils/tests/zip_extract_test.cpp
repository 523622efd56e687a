/*
 * Checks ZIP extraction from the outside: each test has an archive written into a temporary root,
 * extracts it to drivers/vrto3d below that root and compares the resulting tree or the exact error
 * text. Several tests also look at the rest of the root, where an entry that escaped the output
 * folder would show up. Cases that run in a loop share one root, so they delete the output folder
 * before each extraction.
 */
#include "archive_utils/zip_extract.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fmt/format.h>

#include "platform_testing/temp_dir.h"
#include "test_archives.h"

namespace archive_utils {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;
using testing::folder_contents;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using testing::make_zip;

class ZipExtract : public ::testing::Test {
 protected:
  // The output folder lies one level down, so what lands beside it shows in the root.
  std::expected<void, std::string> extract(const json& entries, const ExtractLimits& limits = {}) {
    // A failing Python script throws here, so it cannot be mistaken for an extraction error, which
    // comes back as the return value.
    make_zip(archive(), entries);
    return extractZipToDisk(archive(), output(), "vrto3d", limits);
  }
  fs::path archive() const { return root_.path() / "VRto3D.zip"; }
  fs::path output() const { return root_.path() / "drivers" / "vrto3d"; }
  // What the root holds but the archive and the output folder.
  std::map<std::string, std::string> outside() const {
    // "drivers" is kept because the extraction itself creates it as the parent of the output. A
    // file beside the output, such as "drivers/evil", would still be reported.
    return testing::contents_outside(root_.path(), {"VRto3D.zip", "drivers"}, "drivers/vrto3d");
  }

  platform::testing::TempDir root_{"zip-extract"};
};

TEST_F(ZipExtract, UnpacksTheTopFolderAndSkipsWhatLiesOutsideIt) {
  // Names are judged after resolving "..": "vrto3d/a/../b" becomes "b", while "vrto3d/../evil"
  // leaves the top folder and is skipped. Link targets are resolved from the link's own folder:
  // "../ok" in bin stays inside, "../../out" does not, and ".." names the top folder itself and is
  // skipped too. The entry with "system" 0 is not taken for a link, so its target text becomes
  // file content.
  const json entries = json::array({
      {{"name", "readme.txt"}, {"text", "root file"}},
      {{"name", "vrto3d/"}, {"text", ""}},
      {{"name", "vrto3d/bin/"}, {"text", ""}},
      {{"name", "vrto3d/bin/x"}, {"text", "driver"}},
      {{"name", "vrto3d/ok"}, {"text", "inside"}},
      {{"name", "vrto3d/résumé.txt"}, {"text", "UTF-8 name"}},
      {{"name", "vrto3d/../evil"}, {"text", "climbs out"}},
      {{"name", "vrto3d/a/../../evil2"}, {"text", "climbs out later"}},
      {{"name", "vrto3d/a/../b"}, {"text", "stays inside"}},
      {{"name", "/abs"}, {"text", "absolute"}},
      {{"name", "vrto3d//abs"}, {"text", "absolute below the top"}},
      {{"name", "vrto3dx/y"}, {"text", "another top folder"}},
      {{"name", "vrto3d/bin/l"}, {"link", "../ok"}},
      {{"name", "vrto3d/bin/far"}, {"link", "../../out"}},
      {{"name", "vrto3d/bin/abs"}, {"link", "/etc/passwd"}},
      {{"name", "vrto3d/bin/top"}, {"link", ".."}},
      {{"name", "vrto3d/bin/dot"}, {"link", "./sub/../x"}},
      {{"name", "vrto3d/bin/dos"}, {"link", "../ok"}, {"system", 0}},
  });
  // Entries that lie outside or climb out are left out without failing the extraction.
  ASSERT_TRUE(extract(entries).has_value());

  std::vector<std::string> names;
  for (const json& entry : entries)
    names.push_back(entry["name"]);
  // This proves that the odd names really are in the archive as written. Without it, a name
  // altered while the archive was made would look like one the extractor had skipped.
  EXPECT_EQ(testing::unzip_names(archive()), names);
  // No folder "a" appears, since "a/../b" is resolved before anything is created, and the target
  // "./sub/../x" is stored in its shortened form "x".
  EXPECT_EQ(folder_contents(output()), (std::map<std::string, std::string>{
                                           {"b", "file: stays inside"},
                                           {"bin", "folder"},
                                           {"bin/dos", "file: ../ok"},
                                           {"bin/dot", "link: x"},
                                           {"bin/l", "link: ../ok"},
                                           {"bin/x", "file: driver"},
                                           {"ok", "file: inside"},
                                           {"résumé.txt", "file: UTF-8 name"},
                                       }));
  // Reading through the link shows that its relative target works from where it was placed.
  EXPECT_EQ(testing::file_text(output() / "bin" / "l"), "inside");
  EXPECT_THAT(outside(), IsEmpty());
}

TEST_F(ZipExtract, AnEmptyTopFolderUnpacksEveryInnerPathAndCanSkipEveryLink) {
  // With no top folder, nothing is cut from the names: "scene/model.gltf" keeps its folder, which
  // is created although the archive has no entry for it. "../x" and "/etc/x" are still skipped.
  make_zip(archive(), json::array({
                          {{"name", "scene/model.gltf"}, {"text", "model"}},
                          {{"name", "top.txt"}, {"text", "top"}},
                          {{"name", "../x"}, {"text", "climbs out"}},
                          {{"name", "/etc/x"}, {"text", "absolute"}},
                          {{"name", "scene/l"}, {"link", "model.gltf"}},
                      }));
  ExtractLimits no_links;
  // A skipped link leaves nothing behind, not even a file holding its target, so "scene/l" is
  // absent below.
  no_links.make_links = false;
  ASSERT_TRUE(extractZipToDisk(archive(), output(), "", no_links).has_value());
  EXPECT_EQ(folder_contents(output()), (std::map<std::string, std::string>{
                                           {"scene", "folder"},
                                           {"scene/model.gltf", "file: model"},
                                           {"top.txt", "file: top"},
                                       }));
  EXPECT_THAT(outside(), IsEmpty());
}

TEST_F(ZipExtract, WritesLargeEntriesWhole) {
  // 3 << 20 is 3 MiB of zeros. The empty entry covers the other end: file_size throws for a
  // missing file, so it must have been created.
  ASSERT_TRUE(extract(json::array({{{"name", "vrto3d/lib/big.so"}, {"zeros", 3 << 20}},
                                   {{"name", "vrto3d/empty"}, {"text", ""}}}))
                  .has_value());
  EXPECT_EQ(fs::file_size(output() / "lib" / "big.so"), std::uintmax_t{3} << 20);
  EXPECT_EQ(testing::file_text(output() / "lib" / "big.so"), std::string(3 << 20, '\0'));
  EXPECT_EQ(fs::file_size(output() / "empty"), 0u);
}

// Links are made last and folders opened without following links, so no entry reaches through
// a link, wherever the links point; an entry that needs a name a link takes fails.
TEST_F(ZipExtract, NothingIsWrittenThroughALink) {
  // `failing` is the entry that finds its name taken, not always the one that looks harmful. In
  // the first case the file in/y is written first and makes a real folder "in", so the later link
  // "in" fails. In the third no file needs "in", so that link is made, and "in/l" then fails
  // because its parent is a link.
  const struct {
    const char* what;
    json entries;
    const char* failing;
  } cases[] = {
      {"a file through a link to an inner folder",
       json::array({{{"name", "vrto3d/bin/sub/x"}, {"text", "inner"}},
                    {{"name", "vrto3d/in"}, {"link", "bin/sub"}},
                    {{"name", "vrto3d/in/y"}, {"text", "through the link"}}}),
       "vrto3d/in"},
      {"links that each climb one folder, then a file through all of them",
       json::array({{{"name", "vrto3d/bin/sub/x"}, {"text", "inner"}},
                    {{"name", "vrto3d/bin/sub/up"}, {"link", ".."}},
                    {{"name", "vrto3d/bin/sub/up/up2"}, {"link", ".."}},
                    {{"name", "vrto3d/bin/sub/up/up2/up3"}, {"link", ".."}},
                    {{"name", "vrto3d/bin/sub/up/up2/up3/evil"}, {"text", "outside"}}}),
       "vrto3d/bin/sub/up"},
      {"a link through a link",
       json::array({{{"name", "vrto3d/bin/sub/x"}, {"text", "inner"}},
                    {{"name", "vrto3d/in"}, {"link", "bin/sub"}},
                    {{"name", "vrto3d/in/l"}, {"link", "x"}}}),
       "vrto3d/in/l"},
  };
  for (const auto& item : cases) {
    SCOPED_TRACE(item.what);
    // A failed extraction leaves earlier files such as bin/sub/x in place, and the next case
    // writes the same names again.
    fs::remove_all(output());
    const auto extracted = extract(item.entries);
    ASSERT_FALSE(extracted.has_value());
    EXPECT_THAT(extracted.error(), HasSubstr(fmt::format("Cannot write \"{}\"", item.failing)));
    EXPECT_THAT(outside(), IsEmpty());
  }
}

TEST_F(ZipExtract, ARepeatedNameFails) {
  // The second entry must neither replace nor extend the first, whose content is still there
  // afterwards.
  const auto extracted = extract(json::array(
      {{{"name", "vrto3d/x"}, {"text", "first"}}, {{"name", "vrto3d/x"}, {"text", "second"}}}));
  ASSERT_FALSE(extracted.has_value());
  EXPECT_EQ(extracted.error(), "Cannot write \"vrto3d/x\": File exists (os error 17)");
  EXPECT_EQ(testing::file_text(output() / "x"), "first");
}

TEST_F(ZipExtract, RefusesArchivesOverTheLimits) {
  // Two entries declaring 600 MiB each make 1200 MiB, over the 1024 allowed, though each alone
  // would pass and each holds a single byte. The long name has 7 + 4094 + 2 = 4103 bytes, and
  // still 4096 without "vrto3d/". In the last case no entry would be unpacked, yet all 11 count.
  const struct {
    const char* what;
    json entries;
    ExtractLimits limits;
    const char* error;
  } cases[] = {
      {"one entry more than allowed",
       json::array({{{"name", "vrto3d/f"}, {"copies", 10'001}, {"text", "x"}}}),
       {},
       "The archive has 10001 entries, more than the 10000 allowed"},
      {"declared sizes over 1 GiB together",
       json::array({{{"name", "vrto3d/a"}, {"text", "a"}, {"declare", 600 << 20}},
                    {{"name", "vrto3d/b"}, {"text", "b"}, {"declare", 600 << 20}}}),
       {},
       "The archive unpacks to more than 1 GiB"},
      {"a path too long to open",
       json::array({{{"name", "vrto3d/" + std::string(4094, 'a') + "/b"}, {"text", "deep"}}}),
       {},
       "names a path longer than 4095 bytes"},
      {"entries outside the top folder count",
       json::array({{{"name", "other/f"}, {"copies", 11}, {"text", "x"}}}),
       {.max_entries = 10},
       "The archive has 11 entries, more than the 10 allowed"},
  };
  for (const auto& item : cases) {
    SCOPED_TRACE(item.what);
    fs::remove_all(output());
    const auto extracted = extract(item.entries, item.limits);
    ASSERT_FALSE(extracted.has_value());
    EXPECT_THAT(extracted.error(), HasSubstr(item.error));
    // The limits are checked before anything is written, so not even the output folder exists.
    EXPECT_FALSE(fs::exists(output()));
  }
}

TEST_F(ZipExtract, NoEntryUnpacksBeyondItsDeclaredSize) {
  // 3 MiB of data sits behind a declared size of 100 bytes, so a check of declared sizes alone
  // would let it pass; the bytes must be counted while unpacking.
  const auto extracted =
      extract(json::array({{{"name", "vrto3d/small"}, {"text", "fine"}},
                           {{"name", "vrto3d/bomb"}, {"zeros", 3 << 20}, {"declare", 100}}}));
  ASSERT_FALSE(extracted.has_value());
  EXPECT_EQ(extracted.error(), "\"vrto3d/bomb\" unpacks beyond its declared size of 100 bytes");
  // The partial file stays after the failure, but holds no more than was declared.
  EXPECT_LE(fs::file_size(output() / "bomb"), 100u);
}

TEST_F(ZipExtract, AnEntryShorterThanDeclaredFails) {
  // The opposite mismatch: 1000 bytes arrive where 5000 were declared, and a short file must not
  // count as success.
  const auto extracted =
      extract(json::array({{{"name", "vrto3d/short"}, {"zeros", 1000}, {"declare", 5000}}}));
  ASSERT_FALSE(extracted.has_value());
  EXPECT_EQ(extracted.error(), "\"vrto3d/short\" ends before its declared size of 5000 bytes");
}

TEST_F(ZipExtract, AWriteErrorFailsTheExtraction) {
  make_zip(archive(), json::array({{{"name", "vrto3d/lib/big.so"}, {"zeros", 2 << 20}},
                                   {{"name", "vrto3d/after"}, {"text", "never"}}}));
  // The limit starts after the archive is made, because a child process inherits it and Python
  // would be bound by it as well. 2 MiB of content then runs into a limit of 1 MiB.
  const testing::ResourceLimit limit(RLIMIT_FSIZE, 1 << 20);
  const auto extracted = extractZipToDisk(archive(), output(), "vrto3d");
  ASSERT_FALSE(extracted.has_value());
  EXPECT_EQ(extracted.error(), "Cannot write \"vrto3d/lib/big.so\": File too large (os error 27)");
  // The first write error ends the extraction, so the entry that follows is not attempted.
  EXPECT_FALSE(fs::exists(output() / "after"));
}

TEST_F(ZipExtract, ANonArchiveFailsWithLibzipsText) {
  testing::write_text(archive(), "not a zip");
  const auto extracted = extractZipToDisk(archive(), output(), "vrto3d");
  ASSERT_FALSE(extracted.has_value());
  EXPECT_EQ(extracted.error(),
            fmt::format("Cannot open the archive {}: Not a zip archive", archive().string()));
  // A missing file takes the same path as a malformed one, and the message still names the
  // archive.
  const auto missing = extractZipToDisk(root_.path() / "none.zip", output(), "vrto3d");
  ASSERT_FALSE(missing.has_value());
  EXPECT_THAT(missing.error(), HasSubstr("none.zip: No such file"));
}

}  // namespace
}  // namespace archive_utils
