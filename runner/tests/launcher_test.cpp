// The installed program's launcher as the desktop entry runs it: the version `current` names
// runs with the start's arguments, and a new version that fails before reporting a healthy start
// is replaced by the previous one, with the reason in the launcher's log.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fmt/format.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "installed_layout/installed_layout.h"
#include "platform_testing/child_process.h"
#include "platform_testing/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;

class Launcher : public ::testing::Test {
 protected:
  Launcher() {
    fs::create_directories(root());
    fs::copy_file(TARNXR_LAUNCHER, root() / "tarnxr");
  }
  fs::path root() const { return temp_.path() / "tarnxr"; }
  // A version whose program records its arguments in "ran.txt" and ends with `code`.
  void make_version(const std::string& version, int code) {
    const fs::path folder = root() / "versions" / version;
    fs::create_directories(folder);
    std::ofstream(folder / "tarnxr") << fmt::format(
        "#!/bin/sh\n[ \"$1\" = --version ] && {{ echo {0}; exit 0; }}\n"
        "echo \"{0} $*\" >> \"{1}\"\nexit {2}\n",
        version, (temp_.path() / "ran.txt").string(), code);
    fs::permissions(folder / "tarnxr", fs::perms::owner_all);
  }
  void make_current(const std::string& version) {
    fs::remove(root() / "current");
    fs::create_symlink("versions/" + version, root() / "current");
  }
  platform::testing::Finished launch(const std::vector<std::string>& arguments) {
    return platform::testing::run_to_end((root() / "tarnxr").string(), arguments);
  }
  std::string text(const fs::path& file) const {
    std::ifstream in(file);
    std::stringstream all;
    all << in.rdbuf();
    return all.str();
  }

  platform::testing::TempDir temp_{"launcher"};
};

TEST_F(Launcher, RunsTheCurrentVersionWithTheArguments) {
  make_version("1.0.0", 0);
  make_current("1.0.0");
  const auto ran = launch({"tarnxr://steamvr", "two words"});
  EXPECT_EQ(ran.status, 0) << ran.standard_error;
  EXPECT_EQ(text(temp_.path() / "ran.txt"), "1.0.0 tarnxr://steamvr two words\n");
}

TEST_F(Launcher, ANewVersionThatFailsToStartGivesWayToThePreviousOne) {
  make_version("1.0.0", 0);
  make_current("1.0.0");
  // Version 2 as the UI host installs it.
  const fs::path built = temp_.path() / "built";
  make_version("2.0.0", 3);
  fs::rename(root() / "versions" / "2.0.0", built);
  const fs::path package = temp_.path() / "package.tar.gz";
  ASSERT_EQ(
      platform::testing::run_to_end("/bin/tar", {"-czf", package.string(), "-C", built.string(),
                                                 "--transform", "s,^\\.,tarnxr,", "."})
          .status,
      0);
  auto layout = installed_layout::InstalledLayout::at(root());
  ASSERT_TRUE(layout);
  ASSERT_TRUE(layout->install(package, "2.0.0").has_value());

  const auto ran = launch({"--flag"});
  EXPECT_EQ(ran.status, 0) << ran.standard_error;
  EXPECT_EQ(text(temp_.path() / "ran.txt"), "2.0.0 --flag\n1.0.0 --flag\n");
  EXPECT_EQ(fs::read_symlink(root() / "current"), "versions/1.0.0");
  const std::string log = text(root() / "launcher.log");
  EXPECT_THAT(log,
              HasSubstr("Starting version 2.0.0 for the first time after the update from 1.0.0"));
  EXPECT_THAT(log, HasSubstr("Version 2.0.0 failed to start: it ended with exit code 3. Back to "
                             "version 1.0.0"));

  // The next start runs version 1 at once.
  fs::remove(temp_.path() / "ran.txt");
  EXPECT_EQ(launch({}).status, 0);
  EXPECT_EQ(text(temp_.path() / "ran.txt"), "1.0.0 \n");
}

TEST_F(Launcher, WithoutAnInstalledVersionItSaysSo) {
  const auto ran = launch({});
  EXPECT_EQ(ran.status, 1);
  EXPECT_THAT(ran.standard_error, HasSubstr("no installed version under"));
}

}  // namespace
