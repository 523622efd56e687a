#include "archive_utils/folder_install.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <fmt/format.h>

#include "platform_testing/temp_dir.h"
#include "test_archives.h"

namespace archive_utils {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;
using testing::folder_contents;
using ::testing::HasSubstr;
using testing::make_zip;
using testing::write_text;

using Contents = std::map<std::string, std::string>;

const Contents kOldDriver = {
    {"bin", "folder"},
    {"bin/driver_vrto3d.so", "file: old driver"},
    {"old_only.txt", "file: kept until replaced"},
    {"resources", "folder"},
    {"resources/settings", "folder"},
    {"resources/settings/default.vrsettings", "file: {\"version_number\": \"1.8.2\"}"},
};

const json kNewDriver = json::array({
    {{"name", "vrto3d/bin/driver_vrto3d.so"}, {"text", "new driver"}},
    {{"name", "vrto3d/resources/settings/default.vrsettings"}, {"text", "1.9.0"}},
    {{"name", "vrto3d/bin/settings"}, {"link", "../resources/settings"}},
});

const Contents kNewContents = {
    {"bin", "folder"},
    {"bin/driver_vrto3d.so", "file: new driver"},
    {"bin/settings", "link: ../resources/settings"},
    {"resources", "folder"},
    {"resources/settings", "folder"},
    {"resources/settings/default.vrsettings", "file: 1.9.0"},
};

class FolderInstall : public ::testing::Test {
 protected:
  fs::path drivers() const { return root_.path() / "drivers"; }
  fs::path driver() const { return drivers() / "vrto3d"; }
  fs::path archive() const { return drivers() / ".VRto3D.zip"; }

  void install_old_driver() const {
    for (const auto& [name, what] : kOldDriver) {
      if (what == "folder") {
        fs::create_directories(driver() / name);
      } else {
        write_text(driver() / name, what.substr(6));
      }
    }
  }
  std::expected<void, std::string> install() const {
    return install_archive_folder(archive(), drivers(), "vrto3d", "vrto3d");
  }
  // Everything in the drivers folder but the driver itself, which is not walked.
  Contents beside_the_driver() const {
    Contents contents;
    for (const fs::directory_entry& entry : fs::directory_iterator(drivers())) {
      const std::string name = entry.path().filename().string();
      if (name == "vrto3d") continue;
      contents[name] = entry.is_directory() && !entry.is_symlink() ? "folder" : "file";
      if (contents[name] == "file") continue;
      for (const auto& [inner, what] : folder_contents(entry.path())) {
        contents[name + "/" + inner] = what;
      }
    }
    return contents;
  }

  platform::testing::TempDir root_{"folder-install"};
};

// The new driver replaces an installed one whole; nothing is left beside it, the archive neither.
TEST_F(FolderInstall, InstallsTheDriverWhole) {
  const struct {
    const char* what;
    bool installed;
    const char* archive;
  } cases[] = {
      {"into an empty drivers folder", false, ".VRto3D.zip"},
      {"over an installed driver", true, ".VRto3D.zip"},
      {"from an archive named like the download", true, "VRto3D.zip"},
  };
  for (const auto& item : cases) {
    SCOPED_TRACE(item.what);
    fs::remove_all(drivers());
    fs::create_directories(drivers());
    if (item.installed) install_old_driver();
    make_zip(drivers() / item.archive, kNewDriver);
    ASSERT_EQ(install_archive_folder(drivers() / item.archive, drivers(), "vrto3d", "vrto3d"),
              (std::expected<void, std::string>{}));
    EXPECT_EQ(folder_contents(driver()), kNewContents);
    EXPECT_EQ(beside_the_driver(), Contents{});
  }
}

// An installed driver that is a link loses only the link; what it points to stays.
TEST_F(FolderInstall, AnInstalledLinkIsReplacedNotFollowed) {
  const fs::path elsewhere = root_.path() / "elsewhere";
  write_text(elsewhere / "bin" / "driver_vrto3d.so", "kept");
  fs::create_directories(drivers());
  fs::create_directory_symlink(elsewhere, driver());
  make_zip(archive(), kNewDriver);
  ASSERT_EQ(install(), (std::expected<void, std::string>{}));
  EXPECT_EQ(folder_contents(driver()), kNewContents);
  EXPECT_EQ(testing::file_text(elsewhere / "bin" / "driver_vrto3d.so"), "kept");
}

TEST_F(FolderInstall, LeftoversOfAKilledInstallGo) {
  install_old_driver();
  write_text(drivers() / ".vrto3d-new-a1b2c3" / "bin" / "half", "half written");
  write_text(drivers() / ".vrto3d-old-d4e5f6" / "vrto3d" / "bin" / "old", "moved aside");
  write_text(drivers() / ".other-new-xxxxxx" / "keep", "not ours");
  make_zip(archive(), kNewDriver);
  ASSERT_EQ(install(), (std::expected<void, std::string>{}));
  EXPECT_EQ(beside_the_driver(), (Contents{{".other-new-xxxxxx", "folder"},
                                           {".other-new-xxxxxx/keep", "file: not ours"}}));
}

// Every failure keeps the installed driver byte for byte, removes the new folder and the
// archive, and leaves nothing outside the drivers folder.
TEST_F(FolderInstall, AFailedInstallKeepsTheInstalledDriver) {
  const struct {
    const char* what;
    json entries;  // none: the archive is no ZIP
    rlim_t file_size_limit;
    const char* error;
  } cases[] = {
      {"small declared sizes unpacking beyond 1 GiB",
       json::array(
           {{{"name", "vrto3d/bin/driver_vrto3d.so"}, {"text", "new driver"}},
            {{"name", "vrto3d/bomb"}, {"zeros", (1 << 30) + (64 << 20)}, {"declare", 1000}}}),
       RLIM_INFINITY, "\"vrto3d/bomb\" unpacks beyond its declared size of 1000 bytes"},
      {"declared sizes over 1 GiB together",
       json::array({{{"name", "vrto3d/bin/driver_vrto3d.so"}, {"text", "new driver"}},
                    {{"name", "vrto3d/a"}, {"text", "a"}, {"declare", 1 << 30}}}),
       RLIM_INFINITY, "The archive unpacks to more than 1 GiB"},
      {"a write failure",
       json::array({{{"name", "vrto3d/bin/driver_vrto3d.so"}, {"text", "new driver"}},
                    {{"name", "vrto3d/lib/big.so"}, {"zeros", 2 << 20}}}),
       1 << 20, "Cannot write \"vrto3d/lib/big.so\": File too large (os error 27)"},
      {"an entry through a link",
       json::array({{{"name", "vrto3d/bin/sub/x"}, {"text", "inner"}},
                    {{"name", "vrto3d/bin/sub/up"}, {"link", ".."}},
                    {{"name", "vrto3d/bin/sub/up/up2"}, {"link", ".."}},
                    {{"name", "vrto3d/bin/sub/up/up2/up3"}, {"link", ".."}},
                    {{"name", "vrto3d/bin/sub/up/up2/up3/evil"}, {"text", "outside"}}}),
       RLIM_INFINITY, "Cannot write \"vrto3d/bin/sub/up\": File exists (os error 17)"},
      {"nothing under the top folder",
       json::array({{{"name", "VRto3D/bin/driver_vrto3d.so"}, {"text", "new driver"}}}),
       RLIM_INFINITY, "The archive holds nothing under \"vrto3d/\""},
      {"no archive", nullptr, RLIM_INFINITY, "Not a zip archive"},
  };
  for (const auto& item : cases) {
    SCOPED_TRACE(item.what);
    fs::remove_all(root_.path() / "drivers");
    install_old_driver();
    if (item.entries.is_null()) {
      write_text(archive(), "not a zip");
    } else {
      make_zip(archive(), item.entries);
    }
    const Contents before = folder_contents(root_.path());
    const auto installed = [&] {
      const testing::ResourceLimit limit(RLIMIT_FSIZE, item.file_size_limit);
      return install();
    }();
    ASSERT_FALSE(installed.has_value());
    EXPECT_THAT(installed.error(), HasSubstr(item.error));
    EXPECT_EQ(folder_contents(driver()), kOldDriver);
    Contents after_install = before;
    after_install.erase("drivers/.VRto3D.zip");
    EXPECT_EQ(folder_contents(root_.path()), after_install);
  }
}

TEST_F(FolderInstall, AMissingDriversFolderFails) {
  make_zip(root_.path() / "VRto3D.zip", kNewDriver);
  const auto installed =
      install_archive_folder(root_.path() / "VRto3D.zip", drivers(), "vrto3d", "vrto3d");
  ASSERT_FALSE(installed.has_value());
  EXPECT_EQ(installed.error(), fmt::format("Cannot open the folder {}: No such file or directory "
                                           "(os error 2)",
                                           drivers().string()));
}

TEST_F(FolderInstall, RemovesTheDriverWithoutFollowingItsLinks) {
  install_old_driver();
  write_text(root_.path() / "outside" / "precious", "untouched");
  fs::create_directory_symlink(root_.path() / "outside", driver() / "bin" / "outside");
  fs::create_symlink(root_.path() / "outside" / "precious", driver() / "precious");
  ASSERT_EQ(remove_folder_tree(driver()), (std::expected<void, std::string>{}));
  EXPECT_EQ(folder_contents(drivers()), Contents{});
  EXPECT_EQ(testing::file_text(root_.path() / "outside" / "precious"), "untouched");
  // Gone already: nothing to do.
  EXPECT_EQ(remove_folder_tree(driver()), (std::expected<void, std::string>{}));
}

// As deep as an archive may nest, unpacking and removing hold a few descriptors at a time.
TEST_F(FolderInstall, ADeepDriverNeedsFewDescriptors) {
  std::string deepest = "vrto3d/";
  for (int level = 0; level < 2000; ++level)
    deepest += "a/";
  fs::create_directories(drivers());
  for (const char* version : {"1.8.2", "1.9.0"}) {
    make_zip(archive(), json::array({{{"name", deepest + "bottom"}, {"text", version}},
                                     {{"name", "vrto3d/a/a/beside"}, {"text", version}},
                                     {{"name", deepest + "up"}, {"link", ".."}}}));
    const testing::ResourceLimit limit(RLIMIT_NOFILE, 32);
    ASSERT_EQ(install(), (std::expected<void, std::string>{})) << version;
  }
  EXPECT_EQ(testing::file_text(driver() / "a" / "a" / "beside"), "1.9.0");
  EXPECT_EQ(beside_the_driver(), Contents{});
  const auto removed = [&] {
    const testing::ResourceLimit limit(RLIMIT_NOFILE, 32);
    return remove_folder_tree(driver());
  }();
  ASSERT_EQ(removed, (std::expected<void, std::string>{}));
  EXPECT_EQ(folder_contents(drivers()), Contents{});
}

TEST_F(FolderInstall, ARemovalThatCannotReachTheFolderFails) {
  write_text(drivers(), "a file, not a folder");
  const auto removed = remove_folder_tree(driver());
  ASSERT_FALSE(removed.has_value());
  EXPECT_EQ(removed.error(), fmt::format("Cannot open the folder {}: Not a directory (os error 20)",
                                         drivers().string()));
  EXPECT_EQ(remove_folder_tree(root_.path() / "none" / "vrto3d"),
            (std::expected<void, std::string>{}));
}

TEST_F(FolderInstall, ADriverThatIsALinkLosesOnlyTheLink) {
  write_text(root_.path() / "elsewhere" / "bin" / "driver_vrto3d.so", "kept");
  fs::create_directories(drivers());
  fs::create_directory_symlink(root_.path() / "elsewhere", driver());
  ASSERT_EQ(remove_folder_tree(driver() / ""), (std::expected<void, std::string>{}));
  EXPECT_FALSE(fs::exists(fs::symlink_status(driver())));
  EXPECT_EQ(testing::file_text(root_.path() / "elsewhere" / "bin" / "driver_vrto3d.so"), "kept");
}

}  // namespace
}  // namespace archive_utils
