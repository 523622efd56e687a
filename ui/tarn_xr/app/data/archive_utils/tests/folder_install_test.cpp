/*
 * Exercises install_archive_folder and remove_folder_tree on real folders in a temporary
 * directory. The tests lay out a drivers folder, often with an old driver or a link in its place,
 * build a ZIP from JSON entries where one is needed, run the call and compare whole listings of
 * the tree. Comparing listings rather than single files also brings out leftovers, such as working
 * folders, the archive itself or changes outside the drivers folder.
 */
#include "archive_utils/folder_install.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <fmt/format.h>

#include <csignal>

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

// Listings map a path to "folder", "file: <text>" or "link: <target>", with parent folders listed
// too.
const Contents kOldDriver = {
    {"bin", "folder"},
    {"bin/driver_vrto3d.so", "file: old driver"},
    {"old_only.txt", "file: kept until replaced"},
    {"resources", "folder"},
    {"resources/settings", "folder"},
    {"resources/settings/default.vrsettings", "file: {\"version_number\": \"1.8.2\"}"},
};

// There is no entry for a folder: "bin" and "resources/settings" have to come from the paths of
// the files in them.
const json kNewDriver = json::array({
    {{"name", "vrto3d/bin/driver_vrto3d.so"}, {"text", "new driver"}},
    {{"name", "vrto3d/resources/settings/default.vrsettings"}, {"text", "1.9.0"}},
    {{"name", "vrto3d/bin/settings"}, {"link", "../resources/settings"}},
});

// old_only.txt is absent, so a merge of the new driver into the old one would not match.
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
  // The archive lies inside the drivers folder, so beside_the_driver() shows whether an install
  // removed it.
  fs::path archive() const { return drivers() / ".VRto3D.zip"; }

  // The map is sorted, so a folder comes before what it holds. substr(6) cuts off "file: ", which
  // leaves "old driver" of "file: old driver".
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
  // Everything in the drivers folder but the driver itself.
  Contents beside_the_driver() const {
    Contents contents = folder_contents(drivers());
    // The prefix covers "vrto3d" and what lies below it. The archive and working folders such as
    // ".vrto3d-new-a1b2c3" begin with a dot and stay visible.
    std::erase_if(contents, [](const auto& item) { return item.first.starts_with("vrto3d"); });
    return contents;
  }

  platform::testing::TempDir root_{"folder-install"};
};

TEST_F(FolderInstall, InstallsIntoAnEmptyDriversFolder) {
  fs::create_directories(drivers());
  make_zip(archive(), kNewDriver);
  ASSERT_EQ(install(), (std::expected<void, std::string>{}));
  EXPECT_EQ(folder_contents(driver()), kNewContents);
  EXPECT_EQ(beside_the_driver(), Contents{});
}

TEST_F(FolderInstall, ReplacesTheInstalledDriverWhole) {
  install_old_driver();
  make_zip(archive(), kNewDriver);
  ASSERT_EQ(install(), (std::expected<void, std::string>{}));
  EXPECT_EQ(folder_contents(driver()), kNewContents);
  EXPECT_EQ(beside_the_driver(), Contents{});
}

TEST_F(FolderInstall, AnArchiveNamedLikeTheDownloadInstalls) {
  install_old_driver();
  const fs::path planted = drivers() / "VRto3D.zip";
  make_zip(planted, kNewDriver);
  ASSERT_EQ(install_archive_folder(planted, drivers(), "vrto3d", "vrto3d"),
            (std::expected<void, std::string>{}));
  EXPECT_EQ(folder_contents(driver()), kNewContents);
  EXPECT_EQ(beside_the_driver(), Contents{});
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

// Folders named after this driver with "-new-" or "-old-" stand for an install that was cut short
// and must be cleared by the next one; the one with another name has to stay.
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

// Caps the size of files this process may write for as long as the object lives. Unless SIGXFSZ is
// ignored, the first write past the cap would kill the test; ignored, the write fails with EFBIG,
// error 27, instead.
class FileSizeLimit {
 public:
  explicit FileSizeLimit(rlim_t bytes) {
    getrlimit(RLIMIT_FSIZE, &saved_);
    rlimit limited = saved_;
    // Only the soft limit is lowered, so the destructor can raise it again without privileges.
    limited.rlim_cur = bytes;
    setrlimit(RLIMIT_FSIZE, &limited);
    saved_handler_ = std::signal(SIGXFSZ, SIG_IGN);
  }
  ~FileSizeLimit() {
    setrlimit(RLIMIT_FSIZE, &saved_);
    std::signal(SIGXFSZ, saved_handler_);
  }
  FileSizeLimit(const FileSizeLimit&) = delete;
  FileSizeLimit& operator=(const FileSizeLimit&) = delete;

 private:
  rlimit saved_{};
  void (*saved_handler_)(int) = nullptr;
};

// Every failure keeps the installed driver byte for byte, removes the new folder and the
// archive, and leaves nothing outside the drivers folder.
TEST_F(FolderInstall, AFailedInstallKeepsTheInstalledDriver) {
  // The first case declares 1000 bytes for an entry holding 1 GiB and 64 MiB of zeros. The second
  // writes 2 MiB under a cap of 1 MiB. In the third the files go first, so "up" is a plain folder
  // by the time the link of that name is made, which gives EEXIST, error 17.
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
      {"no archive", nullptr, RLIM_INFINITY, "Not a zip archive"},
  };
  for (const auto& item : cases) {
    SCOPED_TRACE(item.what);
    // Each case starts from the same old driver, free of what the case before left.
    fs::remove_all(root_.path() / "drivers");
    install_old_driver();
    if (item.entries.is_null()) {
      write_text(archive(), "not a zip");
    } else {
      make_zip(archive(), item.entries);
    }
    const Contents before = folder_contents(root_.path());
    // The cap is lifted as soon as the install returns, so the listings and the next make_zip do
    // not run under it.
    const auto installed = [&] {
      const FileSizeLimit limit(item.file_size_limit);
      return install();
    }();
    ASSERT_FALSE(installed.has_value());
    EXPECT_THAT(installed.error(), HasSubstr(item.error));
    EXPECT_EQ(folder_contents(driver()), kOldDriver);
    Contents after_install = before;
    // The archive's removal is the one change a failed install may leave.
    after_install.erase("drivers/.VRto3D.zip");
    EXPECT_EQ(folder_contents(root_.path()), after_install);
  }
}

TEST_F(FolderInstall, AMissingDriversFolderFails) {
  // The archive lies in the root because the drivers folder must not exist here; the expected
  // error 2 shows that the install does not create it.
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
  // One link to a folder and one to a file, at different depths; following either would reach
  // "precious".
  fs::create_directory_symlink(root_.path() / "outside", driver() / "bin" / "outside");
  fs::create_symlink(root_.path() / "outside" / "precious", driver() / "precious");
  ASSERT_EQ(remove_folder_tree(driver()), (std::expected<void, std::string>{}));
  EXPECT_EQ(folder_contents(drivers()), Contents{});
  EXPECT_EQ(testing::file_text(root_.path() / "outside" / "precious"), "untouched");
  // Gone already: nothing to do.
  EXPECT_EQ(remove_folder_tree(driver()), (std::expected<void, std::string>{}));
}

TEST_F(FolderInstall, ADriverThatIsALinkLosesOnlyTheLink) {
  write_text(root_.path() / "elsewhere" / "bin" / "driver_vrto3d.so", "kept");
  fs::create_directories(drivers());
  fs::create_directory_symlink(root_.path() / "elsewhere", driver());
  // The empty component adds a trailing slash, with which the system would normally resolve the
  // link to its folder.
  ASSERT_EQ(remove_folder_tree(driver() / ""), (std::expected<void, std::string>{}));
  // symlink_status looks at the name itself, so a link left behind would be noticed.
  EXPECT_FALSE(fs::exists(fs::symlink_status(driver())));
  EXPECT_EQ(testing::file_text(root_.path() / "elsewhere" / "bin" / "driver_vrto3d.so"), "kept");
}

}  // namespace
}  // namespace archive_utils
