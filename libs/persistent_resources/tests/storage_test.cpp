#include "persistent_resources/storage.h"

#include <gtest/gtest.h>

#include "test_support.h"

namespace persistent_resources {
namespace {

using testing::read_file;
using testing::Sample;
using testing::write_file;

struct OneMember {
  bool on = true;
  friend bool operator==(const OneMember&, const OneMember&) = default;
};

}  // namespace
}  // namespace persistent_resources

template <>
struct json::Describe<persistent_resources::OneMember> {
  static constexpr std::string_view name = "OneMember";
  static constexpr auto fields =
      std::tuple{json::field("on", &persistent_resources::OneMember::on)};
};

namespace persistent_resources {
namespace {

TEST(StorageFormatTest, LayoutsOfOneMember) {
  EXPECT_EQ(serialize(StorageFormat::JsonPretty, OneMember{}), "{\n  \"on\": true\n}");
  EXPECT_EQ(serialize(StorageFormat::Json, OneMember{}), "{\"on\":true}");
}

TEST(StorageFormatTest, EitherFormatReadsEitherLayout) {
  const Sample sample{4, "four", 0.25f};
  for (auto written : {StorageFormat::Json, StorageFormat::JsonPretty}) {
    for (auto reading : {StorageFormat::Json, StorageFormat::JsonPretty}) {
      EXPECT_EQ(deserialize<Sample>(reading, "sample", serialize(written, sample)), sample);
    }
  }
}

TEST(StorageFormatTest, OnlyWhitespaceMayFollowTheDocument) {
  EXPECT_TRUE(deserialize<OneMember>(StorageFormat::Json, "x", "{\"on\":false} \t\r\n"));
  const auto trailing = deserialize<OneMember>(StorageFormat::Json, "x", "{\"on\":false}{}");
  ASSERT_FALSE(trailing.has_value());
  EXPECT_EQ(trailing.error().text(), "trailing characters at line 1 column 13");
  const auto empty = deserialize<OneMember>(StorageFormat::Json, "x", "");
  ASSERT_FALSE(empty.has_value());
  EXPECT_EQ(empty.error().debug_text(),
            "JsonDeserialization(Error(\"EOF while parsing a value\", line: 1, column: 0))");
}

TEST(Utf8Test, FindsTheFirstBadSequence) {
  const std::vector<std::pair<std::string_view, std::optional<Utf8Error>>> cases = {
      {"plain ascii", std::nullopt},
      {"gr\xc3\xbc\xc3\x9f \xe2\x82\xac \xf0\x9f\x98\x80", std::nullopt},
      {"ab\xff", Utf8Error{2, 1}},
      {"ab\xc0\xaf", Utf8Error{2, 1}},            // overlong
      {"a\xe0\x80\xaf", Utf8Error{1, 1}},         // overlong
      {"a\xed\xa0\x80", Utf8Error{1, 1}},         // surrogate
      {"a\xf4\x90\x80\x80", Utf8Error{1, 1}},     // above U+10FFFF
      {"a\xe2\x82", Utf8Error{1, std::nullopt}},  // cut short
      {"a\xe2\x28\xa1", Utf8Error{1, 1}},
      {"a\xf0\x9f\x98\x28", Utf8Error{1, 3}}};
  for (const auto& [bytes, expected] : cases)
    EXPECT_EQ(find_utf8_error(bytes), expected) << bytes;
  EXPECT_EQ(Utf8Error(3, 2).text(), "invalid utf-8 sequence of 2 bytes from index 3");
  EXPECT_EQ(Utf8Error(5, std::nullopt).text(), "incomplete utf-8 byte sequence from index 5");
  EXPECT_EQ(PersistenceError(persistence_error::Encoding{{3, 1}}).debug_text(),
            "Encoding(Utf8Error { valid_up_to: 3, error_len: Some(1) })");
  EXPECT_EQ(PersistenceError::from_errno(ENOENT).debug_text(),
            "Filesystem(Os { code: 2, message: \"No such file or directory\" })");
}

class StorageTest : public ::testing::Test {
 protected:
  Storage storage() const { return Storage{home_.root() / "deep" / "er" / "file.json"}; }
  testing::TempHome home_;
};

TEST_F(StorageTest, ParentFoldersAreCreatedOnDemand) {
  EXPECT_FALSE(storage().path_exists());
  ASSERT_TRUE(storage().create_parent_dir());
  ASSERT_TRUE(storage().create_parent_dir());
  EXPECT_TRUE(std::filesystem::is_directory(storage().path.parent_path()));
  EXPECT_FALSE(storage().path_exists());
  EXPECT_TRUE(Storage{"file_without_folder.json"}.create_parent_dir());
}

TEST_F(StorageTest, WriteGivesTheFileTheRecordOrAFilesystemError) {
  ASSERT_TRUE(storage().create_parent_dir());
  ASSERT_TRUE(storage().write(StorageFormat::Json, OneMember{false}));
  EXPECT_EQ(read_file(storage().path), "{\"on\":false}");
  std::filesystem::remove(storage().path);
  std::filesystem::create_directories(storage().path / "occupied");
  const auto written = storage().write_bytes("{}");
  ASSERT_FALSE(written.has_value());
  EXPECT_EQ(written.error().text(), "Is a directory (os error 21)");
}

TEST_F(StorageTest, ReadGivesTheWholeFileOrAFilesystemError) {
  ASSERT_TRUE(storage().create_parent_dir());
  const std::string big(100'000, 'x');
  write_file(storage().path, big);
  EXPECT_EQ(storage().read_bytes(), big);
  std::filesystem::remove(storage().path);
  const auto missing = storage().read_bytes();
  ASSERT_FALSE(missing.has_value());
  EXPECT_EQ(missing.error().text(), "No such file or directory (os error 2)");
}

}  // namespace
}  // namespace persistent_resources
