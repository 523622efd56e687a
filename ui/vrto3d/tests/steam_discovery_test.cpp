// Finding Steam, SteamVR's library and the VRto3D driver in fixture trees under a test home.

#include <gtest/gtest.h>

#include <fmt/format.h>

#include "fixture_tree.h"
#include "vrto3d/steam_discovery.h"

namespace vrto3d {
namespace {

namespace fs = std::filesystem;
using testing::SteamHome;
using testing::write_text;

struct RecordedLog {
  std::vector<std::string> debug;
  std::vector<std::string> error;
  // Both callbacks hold a pointer to this object, so it has to outlive the sink and stay where it
  // is while the sink is in use.
  LogSink sink() {
    return {[this](const std::string& line) { debug.push_back(line); },
            [this](const std::string& line) { error.push_back(line); }};
  }
};

// Doubled braces are fmt's escape for single ones: "4.1" gives {"driver_vrto3d":
// {"version_number": "4.1"}}. The number is inserted as it is, without JSON escaping.
std::string version_file(std::string_view version_number) {
  return fmt::format(R"({{"driver_vrto3d": {{"version_number": "{}"}}}})", version_number);
}

TEST(SteamDiscovery, NoSteamGivesTheOldFolderOnly) {
  SteamHome tree;
  RecordedLog log;
  const SteamVrDriverResult result = get_steam_vr_driver_info(tree.locations(), log.sink());
  EXPECT_EQ(result, SteamVrDriverResult::with_config_path(
                        (tree.documents() / "My Games" / "vrto3d").string()));
  // Absent values are written as null and the path appears without quotes.
  EXPECT_EQ(result.text(),
            fmt::format("SteamVrDriverResult(steamvrDriverPath: null, vrto3dPath: null, "
                        "vrto3dVersion: null, vrto3dConfigPath: {})",
                        (tree.documents() / "My Games" / "vrto3d").string()));
}

TEST(SteamDiscovery, SteamWithoutTheDriverGivesItsDriversFolder) {
  SteamHome tree;
  tree.make_steam();
  RecordedLog log;
  const SteamVrDriverResult result = get_steam_vr_driver_info(tree.locations(), log.sink());
  // The drivers folder is reported although the tree never creates it; only the "steamapps" folder
  // exists here.
  EXPECT_EQ(result.steamvr_driver_path, tree.drivers(tree.steam_root()).string());
  EXPECT_EQ(result.vrto3d_path, std::nullopt);
  EXPECT_EQ(result.vrto3d_version, std::nullopt);
  EXPECT_EQ(result.vrto3d_config_path, (tree.documents() / "My Games" / "vrto3d").string());
  EXPECT_TRUE(log.debug.empty());
}

TEST(SteamDiscovery, TheRootIsTheSettingElseTheFirstFolderCanonical) {
  SteamHome tree;
  tree.make_steam();
  fs::create_directories(tree.home() / ".steam");
  fs::create_symlink(tree.steam_root(), tree.home() / ".steam" / "root");
  // The link and the real folder both lead to the same place, and the answer is the real path
  // whichever of them is found first.
  EXPECT_EQ(get_steam_install_path(tree.locations()), tree.steam_root());

  const fs::path elsewhere = tree.home() / "games" / "Steam";
  fs::create_directories(elsewhere);
  SteamLocations with_setting = tree.locations();
  // The ".." part must be resolved away, so the result equals the plain path and not the text of
  // the setting.
  with_setting.steam_root_setting = tree.home() / "games" / ".." / "games" / "Steam";
  EXPECT_EQ(get_steam_install_path(with_setting), elsewhere);

  // A setting that names a folder which does not exist is passed over, and the search under the
  // home decides again.
  with_setting.steam_root_setting = tree.home() / "missing";
  EXPECT_EQ(get_steam_install_path(with_setting), tree.steam_root());
}

TEST(SteamDiscovery, TheLibraryHoldingSteamVrGivesTheDriversFolder) {
  SteamHome tree;
  tree.make_steam();
  const fs::path second = tree.home() / "library2";
  // Both libraries list an app, but only the second lists 250820, which decides the choice. Simply
  // taking the first entry, the Steam root, would fail this test.
  write_text(tree.steam_root() / "steamapps" / "libraryfolders.vdf",
             fmt::format(R"("libraryfolders"
{{
	"0"
	{{
		"path"		"{}"
		"apps"
		{{
			"228980"		"1000"
		}}
	}}
	"1"
	{{
		"path"		"{}"
		"apps"
		{{
			"250820"		"5000"
		}}
	}}
}}
)",
                         tree.steam_root().string(), second.string()));
  // The driver is put only into the second library, so the driver path found below also shows
  // which library was searched.
  tree.install_vrto3d(second, version_file("v3.9.1"));
  RecordedLog log;
  const SteamVrDriverResult result = get_steam_vr_driver_info(tree.locations(), log.sink());
  EXPECT_EQ(result.steamvr_driver_path, tree.drivers(second).string());
  EXPECT_EQ(result.vrto3d_path, (tree.drivers(second) / "vrto3d").string());
}

TEST(SteamDiscovery, ADamagedLibraryFileGivesTheRootAndOneDebugLine) {
  SteamHome tree;
  tree.make_steam();
  write_text(tree.steam_root() / "steamapps" / "libraryfolders.vdf",
             "\"libraryfolders\"\n{\n\t\"0\"\n\t{\n\t\t\"path\" \"/elsewhere\"\n");
  RecordedLog log;
  const SteamVrDriverResult result = get_steam_vr_driver_info(tree.locations(), log.sink());
  EXPECT_EQ(result.steamvr_driver_path, tree.drivers(tree.steam_root()).string());
  ASSERT_EQ(log.debug.size(), 1u);
  EXPECT_NE(log.debug[0].find("line 6: unexpected end of text inside a block"), std::string::npos)
      << log.debug[0];
}

// Follows the version text from the settings file through parsing to the folder choice: 4.0.0 and
// the later versions here use the folder under Steam, while older or unknown versions use the one
// under the documents.
TEST(SteamDiscovery, TheDriversVersionChoosesTheConfigurationFolder) {
  struct Case {
    std::string settings;
    std::optional<std::string> version;
    std::vector<std::string> pre_release;
    bool new_folder;
    // Error lines expected in the log. A missing or empty version is silent; a wrong type, an
    // unreadable version or damaged JSON logs one line.
    std::size_t errors;
  };
  // Surrounding spaces and one "v" of either case are dropped before the strict parser runs: "
  // v4.2.0 " becomes 4.2.0, while "vv4.0.0" still has a "v" left and gives no version.
  const std::vector<Case> cases = {
      {version_file("v3.9.1"), "3.9.1", {}, false, 0},
      {version_file("V4.0.0"), "4.0.0", {}, true, 0},
      {version_file("4.1"), "4.1.0", {}, true, 0},
      {version_file(" v4.2.0 "), "4.2.0", {}, true, 0},
      {version_file("abc"), std::nullopt, {}, false, 1},
      {version_file("1.0.0-dev"), "1.0.0-dev", {"dev"}, false, 0},
      {version_file("vv4.0.0"), std::nullopt, {}, false, 1},
      {version_file(""), std::nullopt, {}, false, 0},
      {R"({"driver_vrto3d": {}})", std::nullopt, {}, false, 0},
      {R"({"driver_vrto3d": {"version_number": 4}})", std::nullopt, {}, false, 1},
      {R"({"driver_vrto3d": [1]})", std::nullopt, {}, false, 1},
      {R"({"driver_vrto3d": {"version_number": "4.0.0")", std::nullopt, {}, false, 1},
      {"[]", std::nullopt, {}, false, 1},
  };
  for (const Case& c : cases) {
    // A new tree and log for each case keep settings and error lines from carrying over to the
    // next.
    SteamHome tree;
    tree.make_steam();
    tree.install_vrto3d(tree.steam_root(), c.settings);
    RecordedLog log;
    const SteamVrDriverResult result = get_steam_vr_driver_info(tree.locations(), log.sink());
    // The driver counts as installed in every case, even when its settings cannot be read.
    EXPECT_EQ(result.vrto3d_path, (tree.drivers(tree.steam_root()) / "vrto3d").string());
    // Compares optional texts, so an absent version matches only a case that expects none.
    EXPECT_EQ(result.vrto3d_version ? std::optional(result.vrto3d_version->text()) : std::nullopt,
              c.version)
        << c.settings;
    // The pre-release parts can be read only from a version that is there; a wrongly absent one
    // has already failed the comparison above.
    if (result.vrto3d_version) {
      EXPECT_EQ(result.vrto3d_version->pre_release, c.pre_release);
    }
    EXPECT_EQ(result.vrto3d_config_path, (c.new_folder ? tree.steam_root() / "config" / "vrto3d"
                                                       : tree.documents() / "My Games" / "vrto3d")
                                             .string())
        << c.settings;
    EXPECT_EQ(log.error.size(), c.errors) << c.settings;
  }
}

TEST(SteamDiscovery, ADriverFolderWithoutItsSettingsCountsAsInstalled) {
  SteamHome tree;
  tree.make_steam();
  // Creates the folder alone. A settings file that does not exist leaves the version unknown
  // without an error line, unlike one that is there but damaged.
  fs::create_directories(tree.drivers(tree.steam_root()) / "vrto3d");
  RecordedLog log;
  const SteamVrDriverResult result = get_steam_vr_driver_info(tree.locations(), log.sink());
  EXPECT_TRUE(result.vrto3d_path);
  EXPECT_EQ(result.vrto3d_version, std::nullopt);
  EXPECT_TRUE(log.error.empty());
}

}  // namespace
}  // namespace vrto3d
