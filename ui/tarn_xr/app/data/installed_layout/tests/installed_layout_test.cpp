/*
 * Tests updates on a real folder tree, with shell scripts as programs and gzip tars as packages.
 * The fixture builds a root whose `current` link points to version 1.0.0; the tests install
 * packages into it and then check the link, the version folders and the stored update state.
 * Launch times are passed in as values, so the 60 s deadline is tested without waiting. The last
 * test runs `program_version` alone against scripts that hang or fail and a path that does not
 * exist.
 */
#include "installed_layout/installed_layout.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fmt/format.h>

#include <fstream>
#include <nlohmann/json.hpp>

#include "platform_testing/child_process.h"
#include "platform_testing/temp_dir.h"

namespace installed_layout {
namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;
using ::testing::UnorderedElementsAre;

// A program folder whose "tarnxr" answers `--version` with `answer` (a shell script).
void make_program_folder(const fs::path& folder, const std::string& answer) {
  fs::create_directories(folder / "data");
  const fs::path program = folder / "tarnxr";
  // The temporary stream closes at the end of this statement, so the script is fully written
  // before it gets its permissions or runs. `answer` lands between single quotes in the shell, so
  // it must not contain one.
  std::ofstream(program) << fmt::format(
      "#!/bin/sh\nif [ \"$1\" = --version ]; then echo '{}'; exit 0; fi\nexit 0\n", answer);
  fs::permissions(program, fs::perms::owner_all | fs::perms::group_read | fs::perms::others_read);
  std::ofstream(folder / "data" / "texts") << "words of " << answer;
}

// A package of `folder` as the package step makes it: a gzip tar with the top folder "tarnxr".
void make_package(const fs::path& folder, const fs::path& package) {
  // The transform replaces the leading dot of each entry: "./data/texts" is packed as
  // "tarnxr/data/texts".
  const auto made = platform::testing::run_to_end(
      "/bin/tar",
      {"-czf", package.string(), "-C", folder.string(), "--transform", "s,^\\.,tarnxr,", "."});
  // A failed ASSERT leaves only this helper; the calling test goes on, with the failure recorded.
  ASSERT_EQ(made.status, 0) << made.standard_error;
}

// `temp_` is declared before `layout_`, so the folder outlives the layout that refers to paths in
// it. `layout_` is optional because a layout exists only once `at` has accepted the root, which
// needs the tree to be built first.
class Layout : public ::testing::Test {
 protected:
  void SetUp() override {
    make_program_folder(root() / "versions" / "1.0.0", "1.0.0");
    // The link target is relative to the root. The tests compare `read_symlink` with this same
    // form, such as "versions/2.0.0", so an absolute target would fail them.
    fs::create_symlink("versions/1.0.0", root() / "current");
    auto layout = InstalledLayout::at(root());
    ASSERT_TRUE(layout);
    layout_.emplace(*layout);
  }
  fs::path root() const { return temp_.path() / "tarnxr"; }
  // Builds and packs beside `root()`, not in it, so that `versions()` lists only what an install
  // put there. A second call with the same answer writes the package file anew.
  fs::path package(const std::string& answer) {
    const fs::path built = temp_.path() / ("built-" + answer);
    make_program_folder(built, answer);
    const fs::path file = temp_.path() / ("package-" + answer + ".tar.gz");
    make_package(built, file);
    return file;
  }
  // The order of a directory listing is unspecified, hence the unordered matchers on this result.
  std::vector<std::string> versions() const {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(root() / "versions"))
      names.push_back(entry.path().filename().string());
    return names;
  }
  const InstalledLayout& layout() const { return *layout_; }

  platform::testing::TempDir temp_{"installed-layout"};
  std::optional<InstalledLayout> layout_;
};

TEST_F(Layout, OnlyTheCurrentVersionsFolderIsAnInstalledProgram) {
  EXPECT_TRUE(InstalledLayout::of_program_folder(root() / "versions" / "1.0.0"));
  EXPECT_TRUE(InstalledLayout::of_program_folder(root() / "current"));
  // A complete program folder under "versions" is still refused while `current` points elsewhere.
  make_program_folder(root() / "versions" / "0.9.0", "0.9.0");
  EXPECT_FALSE(InstalledLayout::of_program_folder(root() / "versions" / "0.9.0"));
  EXPECT_FALSE(InstalledLayout::of_program_folder(temp_.path()));
  fs::create_directories(temp_.path() / "build" / "runner");
  EXPECT_FALSE(InstalledLayout::of_program_folder(temp_.path() / "build" / "runner"));
}

// Starts with 0.9.0 and 1.0.0, the latter current. Installing 2.0.0 keeps 1.0.0 as the previous
// version and drops 0.9.0; installing 3.0.0 then keeps 2.0.0 and drops 1.0.0.
TEST_F(Layout, AnInstallSwitchesCurrentKeepsThePreviousAndRemovesOlderOnes) {
  make_program_folder(root() / "versions" / "0.9.0", "0.9.0");
  ASSERT_TRUE(layout().install(package("2.0.0"), "2.0.0").has_value());
  EXPECT_EQ(fs::read_symlink(root() / "current"), "versions/2.0.0");
  EXPECT_THAT(versions(), UnorderedElementsAre("1.0.0", "2.0.0"));
  // Runs the installed script through the link, which also shows that its execute permission
  // survived packing and unpacking.
  EXPECT_EQ(program_version(root() / "current" / "tarnxr", std::chrono::seconds(20)), "2.0.0");
  EXPECT_EQ(layout().state().value(),
            (std::optional<UpdateState>{{"1.0.0", "2.0.0", std::nullopt}}));

  // The healthy report ends the pending update by clearing the state, but the previous version's
  // folder stays until the next install.
  ASSERT_TRUE(layout().report_healthy_start("2.0.0").has_value());
  EXPECT_EQ(layout().state().value(), std::optional<UpdateState>());
  EXPECT_THAT(versions(), UnorderedElementsAre("1.0.0", "2.0.0"));

  ASSERT_TRUE(layout().install(package("3.0.0"), "3.0.0").has_value());
  EXPECT_THAT(versions(), UnorderedElementsAre("2.0.0", "3.0.0"));
}

// Each bad package fails with its reason; the running version, `current` and the state stay.
TEST_F(Layout, ABadPackageInstallsNothing) {
  struct Case {
    std::string name;
    std::function<fs::path()> make;
    std::string offered;
    std::string error;
  };
  // The packages are built by lambdas, so each is made just before its own install. That matters
  // for the file of 2.0.0, which one case cuts in half and a later one needs whole.
  const std::vector<Case> cases = {
      {"wrong version", [&] { return package("2.0.1"); }, "2.0.0", "says it is version \"2.0.1\""},
      {"truncated",
       [&] {
         fs::path file = package("2.0.0");
         fs::resize_file(file, fs::file_size(file) / 2);
         return file;
       },
       "2.0.0", "The package cannot be read"},
      {"climbs out",
       [&] {
         // The archive is written with Python's tarfile in order to store an entry name containing
         // "..", as the tar call above would not produce one.
         const fs::path file = temp_.path() / "out.tar.gz";
         const auto made = platform::testing::run_to_end(
             "/usr/bin/python3",
             {"-c",
              "import io,sys,tarfile\n"
              "t=tarfile.open(sys.argv[1],'w:gz')\n"
              "i=tarfile.TarInfo('tarnxr/../../evil');d=b'x';i.size=1;t.addfile(i,io.BytesIO(d))\n"
              "t.close()",
              file.string()});
         EXPECT_EQ(made.status, 0) << made.standard_error;
         return file;
       },
       "2.0.0", "lies outside"},
      {"not a version name", [&] { return package("2.0.0"); }, "../2.0.0", "is no version"},
      {"the running one", [&] { return package("1.0.0"); }, "1.0.0", "already the one installed"},
  };
  // All cases share one fixture, so each also relies on the one before having changed nothing.
  for (const Case& item : cases) {
    SCOPED_TRACE(item.name);
    auto done = layout().install(item.make(), item.offered);
    // Must be fatal: `error()` may not be read on a result that holds a value.
    ASSERT_FALSE(done.has_value());
    EXPECT_THAT(done.error(), HasSubstr(item.error));
    EXPECT_EQ(fs::read_symlink(root() / "current"), "versions/1.0.0");
    EXPECT_THAT(versions(), UnorderedElementsAre("1.0.0"));
    EXPECT_EQ(layout().state().value(), std::optional<UpdateState>());
    EXPECT_FALSE(fs::exists(temp_.path() / "evil"));
  }
}

TEST_F(Layout, TheLauncherWatchesANewVersionAndGoesBackWhenItFails) {
  ASSERT_TRUE(layout().install(package("2.0.0"), "2.0.0").has_value());
  const auto now = std::chrono::system_clock::now();
  auto first = layout().before_launch(now);
  ASSERT_TRUE(first.has_value());
  EXPECT_TRUE(first->watch);
  EXPECT_THAT(first->note.value_or(""), HasSubstr("first time after the update from 1.0.0"));
  EXPECT_TRUE(layout().unconfirmed("2.0.0"));

  // Giving up moves `current` back and ends the watch, so the following launch of 1.0.0 has
  // neither a watch nor a note.
  auto back = layout().give_up_on("2.0.0", "it ended with exit code 1");
  ASSERT_TRUE(back.has_value());
  EXPECT_EQ(back->value_or(""),
            "Version 2.0.0 failed to start: it ended with exit code 1. Back to version 1.0.0");
  EXPECT_EQ(fs::read_symlink(root() / "current"), "versions/1.0.0");
  EXPECT_FALSE(layout().unconfirmed("2.0.0"));
  auto next = layout().before_launch(now);
  ASSERT_TRUE(next.has_value());
  EXPECT_FALSE(next->watch);
  EXPECT_FALSE(next->note);
}

TEST_F(Layout, AVersionSilentPastTheDeadlineIsGivenUpAtTheNextStart) {
  ASSERT_TRUE(layout().install(package("2.0.0"), "2.0.0").has_value());
  const auto start = std::chrono::system_clock::now();
  ASSERT_TRUE(layout().before_launch(start).has_value());
  // The first `before_launch` starts the clock. At 60 - 1 = 59 s the version is still watched; at
  // exactly 60 s it is given up, so the deadline itself is already too late.
  auto within = layout().before_launch(start + kHealthyStartDeadline - std::chrono::seconds(1));
  ASSERT_TRUE(within.has_value());
  EXPECT_TRUE(within->watch);
  EXPECT_EQ(fs::read_symlink(root() / "current"), "versions/2.0.0");

  auto late = layout().before_launch(start + kHealthyStartDeadline);
  ASSERT_TRUE(late.has_value());
  EXPECT_FALSE(late->watch);
  EXPECT_THAT(late->note.value_or(""), HasSubstr("did not report a healthy start within 60 s"));
  EXPECT_EQ(fs::read_symlink(root() / "current"), "versions/1.0.0");
}

TEST_F(Layout, AHealthyReportOfAnotherVersionConfirmsNothing) {
  ASSERT_TRUE(layout().install(package("2.0.0"), "2.0.0").has_value());
  // The report of 1.0.0 is accepted without an error, yet 2.0.0 stays unconfirmed.
  ASSERT_TRUE(layout().report_healthy_start("1.0.0").has_value());
  EXPECT_TRUE(layout().unconfirmed("2.0.0"));
  // An unreadable state file must not block the start: the launch plan succeeds, mentions the file
  // in its note and removes it.
  std::ofstream(root() / "update-state.json", std::ios::trunc) << "{ not json";
  auto plan = layout().before_launch(std::chrono::system_clock::now());
  ASSERT_TRUE(plan.has_value());
  EXPECT_THAT(plan->note.value_or(""), HasSubstr("is no update state: removed"));
  EXPECT_FALSE(fs::exists(root() / "update-state.json"));
}

TEST(ProgramVersion, AProgramThatHangsOrFailsIsNoAnswer) {
  platform::testing::TempDir folder{"program-version"};
  const auto script = [&](const std::string& name, const std::string& body) {
    const fs::path file = folder.path() / name;
    std::ofstream(file) << "#!/bin/sh\n" << body << "\n";
    fs::permissions(file, fs::perms::owner_all);
    return file;
  };
  // `exec` replaces the shell with sleep in the same process, so the kill at the timeout hits the
  // process that holds the pipe open.
  auto hangs = program_version(script("hangs", "exec sleep 600"), std::chrono::milliseconds(300));
  ASSERT_FALSE(hangs.has_value());
  EXPECT_THAT(hangs.error(), HasSubstr("did not answer within 300 ms"));
  // The script prints a proper version first; the exit code 3 alone makes the answer void.
  auto fails = program_version(script("fails", "echo 2.0.0; exit 3"), std::chrono::seconds(20));
  ASSERT_FALSE(fails.has_value());
  EXPECT_THAT(fails.error(), HasSubstr("exit code 3"));
  auto missing = program_version(folder.path() / "missing", std::chrono::seconds(20));
  ASSERT_FALSE(missing.has_value());
  EXPECT_THAT(missing.error(), HasSubstr("cannot be started"));
}

}  // namespace
}  // namespace installed_layout
