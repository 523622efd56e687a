/*
 * Checks how the storage folder and the user interface's socket path follow from environment
 * variables, and which existing folders are accepted for the socket. ScopedEnv sets the variables
 * for each case, so the lookups see chosen values. The tests of the private folder mostly work
 * under a temporary root; the last one takes the real /tmp.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

#include "platform/folders.h"
#include "platform_testing/scoped_env.h"
#include "platform_testing/temp_dir.h"

namespace {

using namespace platform;
namespace fs = std::filesystem;
using platform::testing::ScopedEnv;

class TempFolder : public ::testing::Test {
 protected:
  platform::testing::TempDir temp_{"folders"};
  // Copied from temp_, so it must be declared after it.
  const fs::path root_ = temp_.path();
};

TEST(StorageDirectory, FollowsTheConfigFolder) {
  {
    ScopedEnv config("XDG_CONFIG_HOME", "/cfg/home");
    EXPECT_EQ(find_storage_directory(), fs::path("/cfg/home/tarn_xr/storage"));
  }
  ScopedEnv home("HOME", "/home/a");
  // Unset, empty and relative values all count as no config folder and fall back to .config under
  // HOME.
  for (const std::optional<std::string>& unusable :
       {std::optional<std::string>(), std::optional<std::string>(""),
        std::optional<std::string>("relative/cfg")}) {
    ScopedEnv config("XDG_CONFIG_HOME", unusable);
    EXPECT_EQ(find_storage_directory(), fs::path("/home/a/.config/tarn_xr/storage"));
  }
}

TEST(StorageDirectory, IsNeitherCachedNorCreated) {
  // The process id keeps the name apart from those of other runs, as the folder must not exist
  // beforehand.
  const fs::path config =
      fs::path(::testing::TempDir()) / ("no_such_config_" + std::to_string(::getpid()));
  ScopedEnv env("XDG_CONFIG_HOME", config.string());
  EXPECT_EQ(base_storage_directory(), base_storage_directory());
  EXPECT_FALSE(fs::exists(config));
  // Changing the variable within the same process would expose a cached first answer.
  ScopedEnv other("XDG_CONFIG_HOME", "/elsewhere");
  EXPECT_EQ(base_storage_directory(), fs::path("/elsewhere/tarn_xr/storage"));
}

TEST(StorageDirectory, APathThatIsNotUtf8HasNoStorageFolder) {
  // The byte 0xff occurs nowhere in valid UTF-8. The expected message is a raw string: it shows
  // the byte as the four characters \xff.
  ScopedEnv env("XDG_CONFIG_HOME", "/cfg/\xff");
  auto storage = find_storage_directory();
  ASSERT_FALSE(storage);
  EXPECT_EQ(storage.error(), R"(the folder path "/cfg/\xff/tarn_xr/storage" is not valid UTF-8)");
  // find_storage_directory returns the error, but base_storage_directory ends the process, so it
  // has to run in the child that EXPECT_EXIT starts.
  EXPECT_EXIT(base_storage_directory(), ::testing::ExitedWithCode(EXIT_FAILURE),
              "internal error: there is no storage folder: the folder path");
}

TEST(UiSocketName, InTheRuntimeFolder) {
  ScopedEnv env("XDG_RUNTIME_DIR", "/run/user/1000");
  EXPECT_EQ(ui_socket_name(), fs::path("/run/user/1000/tarnxr.sock"));

  // The folder has 121 characters and "/tarnxr.sock" adds 12; 133 do not fit the 108 bytes of a
  // Linux socket address.
  ScopedEnv deep("XDG_RUNTIME_DIR", "/" + std::string(120, 'a'));
  auto too_long = ui_socket_name();
  ASSERT_FALSE(too_long);
  EXPECT_NE(too_long.error().find("longer than a local socket name may be"), std::string::npos);
}

TEST_F(TempFolder, PrivateSocketFolderIsMadeOursAndPrivate) {
  auto folder = private_socket_folder(root_);
  ASSERT_TRUE(folder) << folder.error();
  EXPECT_EQ(*folder, root_ / ("tarnxr-" + std::to_string(::geteuid())));
  struct stat info {};
  // lstat does not follow links, so a link in the folder's place would not pass for a folder.
  ASSERT_EQ(::lstat(folder->c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0700u);
  EXPECT_EQ(private_socket_folder(root_), folder) << "an existing private folder is taken again";
}

TEST_F(TempFolder, ForeignOrOpenFoldersAreRefused) {
  // The same name that private_socket_folder builds, so that it meets what the test has put there.
  const fs::path folder = root_ / ("tarnxr-" + std::to_string(::geteuid()));
  // chmod sets the exact mode, which the umask could otherwise narrow.
  fs::create_directory(folder);
  ::chmod(folder.c_str(), 0750);
  auto open = private_socket_folder(root_);
  ASSERT_FALSE(open);
  EXPECT_NE(open.error().find("group or others may use it (mode 750)"), std::string::npos)
      << open.error();

  fs::remove(folder);
  // root_ is a private folder of our own, so following the link would find nothing to refuse; the
  // link itself must be noticed.
  fs::create_directory_symlink(root_, folder);
  auto link = private_socket_folder(root_);
  ASSERT_FALSE(link);
  EXPECT_NE(link.error().find("it is not a folder"), std::string::npos) << link.error();

  // This removes the link, not root_ behind it.
  fs::remove(folder);
  if (::geteuid() != 0) GTEST_SKIP() << "only root can give a folder to another user";
  fs::create_directory(folder);
  ::chmod(folder.c_str(), 0700);
  ASSERT_EQ(::chown(folder.c_str(), 12345, 12345), 0);
  auto foreign = private_socket_folder(root_);
  ASSERT_FALSE(foreign);
  EXPECT_NE(foreign.error().find("it belongs to user 12345"), std::string::npos) << foreign.error();
}

// For user 1000 this gives /tmp/tarnxr-1000/tarnxr.sock. A folder of that name already in /tmp
// must be ours and private, or the test fails.
TEST(UiSocketName, WithoutARuntimeFolderInOurPrivateFolderUnderTmp) {
  ScopedEnv env("XDG_RUNTIME_DIR", std::nullopt);
  auto socket = ui_socket_name();
  ASSERT_TRUE(socket) << socket.error();
  EXPECT_EQ(*socket, fs::path("/tmp") / ("tarnxr-" + std::to_string(::geteuid())) / "tarnxr.sock");
}

}  // namespace
