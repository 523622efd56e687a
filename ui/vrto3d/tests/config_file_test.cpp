// The driver's "default_config.json": defaults, typed reading, merged saves that keep what they
// do not know, the auto-launch script and the SteamVR settings, on files in a temporary folder.

#include <gtest/gtest.h>

#include <fmt/format.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include "fixture_tree.h"
#include "platform_testing/child_process.h"
#include "platform_testing/temp_dir.h"
#include "vrto3d/config_file.h"

namespace vrto3d {
namespace {

namespace fs = std::filesystem;
using testing::read_text;
using testing::write_text;

// Tells whether a file was written between two moments, even with identical content: replacing it
// changes the inode, and rewriting it in place changes the modification time.
struct FileIdentity {
  ino_t inode = 0;
  timespec modified{};
  bool operator==(const FileIdentity& other) const {
    return inode == other.inode && modified.tv_sec == other.modified.tv_sec &&
           modified.tv_nsec == other.modified.tv_nsec;
  }
};

FileIdentity identity(const fs::path& file) {
  // Zeroed first, so a failed stat records a test failure and still returns defined values.
  struct stat info {};
  EXPECT_EQ(stat(file.c_str(), &info), 0) << file;
  return {info.st_ino, info.st_mtim};
}

// Each test gets its own fixture object, and with it a fresh folder and empty logs. The file
// itself does not exist until a test writes it.
class ConfigFileTest : public ::testing::Test {
 protected:
  ConfigFileTest() : file_(dir_.path(), sink()) {}

  LogSink sink() {
    return {[this](const std::string& line) { debug_.push_back(line); },
            [this](const std::string& line) { errors_.push_back(line); }};
  }
  void write(std::string_view text) { write_text(file_.file(), text); }
  OrderedJson written() { return OrderedJson::parse(read_text(file_.file())); }
  VrTo3dConfig loaded() {
    // A failed load is recorded but does not stop the test; the caller then goes on with a blank
    // configuration.
    auto config = file_.load_complete_config_from_json();
    EXPECT_TRUE(config) << config.error();
    return config.value_or(VrTo3dConfig{});
  }

  // Declared before file_, because members are built in this order and file_ takes its path from
  // dir_. The log vectors also have to outlive file_, whose sink writes into them.
  platform::testing::TempDir dir_{"vrto3d-config"};
  std::vector<std::string> debug_;
  std::vector<std::string> errors_;
  Vrto3dConfigFile file_;
};

TEST_F(ConfigFileTest, NoFileLoadsEveryDefaultAndNoUserSettings) {
  const VrTo3dConfig config = loaded();
  EXPECT_EQ(config.render_width, 1920);
  EXPECT_EQ(config.aspect_ratio, 1.77778);
  EXPECT_EQ(config.fov, 90.0);
  EXPECT_EQ(config.auto_focus, true);
  EXPECT_EQ(config.open_track_port, 4242);
  EXPECT_EQ(config.launch_script, "");
  EXPECT_EQ(config.pose_reset_key, "VK_NUMPAD7");
  EXPECT_EQ(config.ctrl_deadzone, 0.05);
  // The default table does hold three user settings, but a load without a file leaves them out;
  // only a reset puts them in the file.
  EXPECT_TRUE(config.user_settings.empty());
  EXPECT_TRUE(errors_.empty());
}

TEST_F(ConfigFileTest, SavingTheDefaultsWritesTheGoldenFile) {
  ASSERT_TRUE(file_.save_params_to_json(loaded()));
  EXPECT_EQ(read_text(file_.file()), read_text(fs::path(VRTO3D_TEST_DATA) / "default_config.json"));

  // Reads the file with a second, independent JSON parser. The hook keeps objects as lists of
  // pairs, so the first printed line shows the key order as it stands in the file, and the second
  // shows that fov was written as a real and render_width as an integer.
  platform::testing::ChildProcess python(
      "/usr/bin/python3",
      {"-c",
       "import json,sys\n"
       "d = json.load(open(sys.argv[1]), object_pairs_hook=lambda p: p)\n"
       "print(','.join(k for k, _ in d))\n"
       "print(type(dict(d)['fov']).__name__, type(dict(d)['render_width']).__name__)\n",
       file_.file().string()});
  const std::string keys = python.read_line();
  std::string expected;
  const OrderedJson defaults = default_config();
  for (const auto& [key, value] : defaults.items())
    expected += (expected.empty() ? "" : ",") + key;
  EXPECT_EQ(keys, expected);
  EXPECT_EQ(python.read_line(), "float int");
  EXPECT_EQ(python.wait_for_exit(std::chrono::seconds(60)), 0);
}

TEST_F(ConfigFileTest, ASaveKeepsUnknownKeysLastAndTheFilesFramepackOffset) {
  write(R"({"future_key": {"a": [1, 2]}, "framepack_offset": 2, "fov": 100.5, "zeta": 1})");
  VrTo3dConfig config = loaded();
  EXPECT_EQ(config.framepack_offset, 2);
  // The load filled depth with its default. Clearing it leaves the save with a key that neither
  // the file nor the configuration has.
  config.depth.reset();
  config.fov = 95.0;
  ASSERT_TRUE(file_.save_params_to_json(config));
  const OrderedJson saved = written();
  // 33 known keys plus the two unknown ones. The known keys take places 0 to 32, so future_key and
  // zeta follow at 33 and 34 in the order of the file.
  ASSERT_EQ(saved.size(), 35u);
  std::vector<std::string> keys;
  for (const auto& [key, value] : saved.items())
    keys.push_back(key);
  EXPECT_EQ(keys[32], "user_settings");
  EXPECT_EQ(keys[33], "future_key");
  EXPECT_EQ(keys[34], "zeta");
  EXPECT_EQ(saved["future_key"], OrderedJson::parse(R"({"a": [1, 2]})"));
  EXPECT_EQ(saved["framepack_offset"], 2);
  EXPECT_EQ(saved["fov"], 95.0);
  EXPECT_EQ(saved["depth"], 0.4);  // absent in the configuration: the default fills it
}

// Counterpart of the depth check above: here the file has its own value, and that one wins over
// the default 0.4.
TEST_F(ConfigFileTest, AnAbsentValueKeepsTheFilesValue) {
  write(R"({"depth": 0.7, "render_width": 2560})");
  VrTo3dConfig config = loaded();
  config.depth.reset();
  config.render_width.reset();
  ASSERT_TRUE(file_.save_params_to_json(config));
  EXPECT_EQ(written()["depth"], 0.7);
  EXPECT_EQ(written()["render_width"], 2560);
}

TEST_F(ConfigFileTest, AnIntegerWhereARealIsDueReadsAsThatReal) {
  // Covers both levels where a real is read, a plain setting and a member of a user setting, along
  // with a null that must load as none.
  write(R"({"fov": 90, "user_settings": [{"user_depth": 1, "user_load_key": null}]})");
  const VrTo3dConfig config = loaded();
  EXPECT_EQ(config.fov, 90.0);
  ASSERT_EQ(config.user_settings.size(), 1u);
  EXPECT_EQ(config.user_settings[0].user_depth, 1.0);
  EXPECT_EQ(config.user_settings[0].user_load_key, std::nullopt);
  ASSERT_TRUE(file_.save_params_to_json(config));
  const std::string text = read_text(file_.file());
  // Searches the raw text because parsed JSON would compare 90 and 90.0 as equal. The comma makes
  // sure the number ends there.
  EXPECT_NE(text.find("\"fov\": 90.0,"), std::string::npos) << text;
  EXPECT_NE(text.find("\"user_depth\": 1.0,"), std::string::npos) << text;
  EXPECT_NE(text.find("\"user_load_key\": null,"), std::string::npos) << text;
  // The editor's own file, nulls and all, loads again.
  EXPECT_EQ(loaded().user_settings, config.user_settings);
}

TEST_F(ConfigFileTest, AValueOfTheWrongTypeFailsTheLoadNamingIt) {
  // Each message names the exact place. In the list [{}, 3] the empty object is valid, so the
  // error points at index 1.
  const std::vector<std::pair<const char*, const char*>> cases = {
      {R"({"fov": "wide"})", "type error: fov must be a real number, not string"},
      {R"({"fov": null})", "type error: fov must be a real number, not null"},
      {R"({"render_width": 1920.0})", "type error: render_width must be an integer, not number"},
      {R"({"render_width": 99999999999})", "type error: render_width is out of range: 99999999999"},
      {R"({"auto_focus": 1})", "type error: auto_focus must be a boolean, not number"},
      {R"({"launch_script": false})", "type error: launch_script must be text, not boolean"},
      {R"({"user_settings": {}})", "type error: user_settings must be an array, not object"},
      {R"({"user_settings": [{}, 3]})",
       "type error: user_settings[1] must be an object, not number"},
      {R"({"user_settings": [{"user_key_type": 2}]})",
       "type error: user_settings[0].user_key_type must be text, not number"},
  };
  for (const auto& [text, error] : cases) {
    write(text);
    const auto config = file_.load_complete_config_from_json();
    ASSERT_FALSE(config) << text;
    EXPECT_EQ(config.error(), error);
  }
}

TEST_F(ConfigFileTest, ADamagedFileReadsAsNoneWithAnErrorLine) {
  // This text is well-formed JSON, so it is the nesting of 100 arrays that gets it refused. The
  // other two samples are cut off in the middle and have an array at the root.
  const std::string deep = std::string(100, '[') + std::string(100, ']');
  for (const std::string& text :
       {std::string("{\"fov\": "), std::string("[1, 2]"), fmt::format(R"({{"x": {}}})", deep)}) {
    errors_.clear();
    write(text);
    EXPECT_EQ(file_.read_json_from_file(), std::nullopt) << text;
    EXPECT_EQ(errors_.size(), 1u) << text;
    // A damaged file does not fail a load, unlike a value of the wrong type: the defaults are
    // used.
    EXPECT_TRUE(file_.load_complete_config_from_json());
  }
}

TEST_F(ConfigFileTest, AFailedWriteKeepsTheOldFile) {
  write(R"({"fov": 100.0})");
  const std::string before = read_text(file_.file());
  // A file size limit under the new text's makes the write fail with EFBIG.
  struct sigaction ignore {
  }, previous{};
  // Crossing the size limit raises SIGXFSZ, which ends the process by default. With the signal
  // ignored the write returns an error that the code under test can report.
  ignore.sa_handler = SIG_IGN;
  ASSERT_EQ(sigaction(SIGXFSZ, &ignore, &previous), 0);
  rlimit old_limit{};
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old_limit), 0);
  rlimit small = old_limit;
  // Only the soft limit is lowered, so the old value can be set again without privileges. The
  // existing file is shorter than 64 bytes, and the full configuration is far longer.
  small.rlim_cur = 64;
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
  const auto saved = file_.save_params_to_json(loaded());
  // The limit and the signal handler are restored before the assertions, because a failing ASSERT
  // leaves the function at once, and the limit applies to the whole process.
  setrlimit(RLIMIT_FSIZE, &old_limit);
  sigaction(SIGXFSZ, &previous, nullptr);
  ASSERT_FALSE(saved);
  EXPECT_NE(saved.error().find("Could not write"), std::string::npos) << saved.error();
  EXPECT_EQ(read_text(file_.file()), before);
  // Just the original file may remain; a leftover partial or temporary file would raise the count.
  std::size_t entries = 0;
  for ([[maybe_unused]] const auto& entry : fs::directory_iterator(dir_.path()))
    ++entries;
  EXPECT_EQ(entries, 1u);
}

TEST_F(ConfigFileTest, AWriteKeepsTheFilesMode) {
  write("{}");
  // Owner-only access differs from the 0644 a new file gets under the common umask 022, so a
  // replacement that ignored the old mode would show.
  fs::permissions(file_.file(), fs::perms(0600));
  ASSERT_TRUE(file_.reset_to_defaults());
  EXPECT_EQ(fs::status(file_.file()).permissions() & fs::perms::mask, fs::perms(0600));
}

// The writer reports the failure and does not create the folder.
TEST_F(ConfigFileTest, AWriteIntoAMissingFolderFails) {
  const Vrto3dConfigFile missing(dir_.path() / "missing", sink());
  EXPECT_FALSE(missing.reset_to_defaults());
}

TEST_F(ConfigFileTest, ResetWritesTheDefaultsWithThreeUserSettings) {
  write(R"({"fov": 120.0, "future_key": 1})");
  ASSERT_TRUE(file_.reset_to_defaults());
  const VrTo3dConfig config = loaded();
  EXPECT_EQ(config.fov, 90.0);
  ASSERT_EQ(config.user_settings.size(), 3u);
  EXPECT_EQ(config.user_settings[1],
            (VrTo3dUserSetting{"XINPUT_GAMEPAD_GUIDE", "VK_NUMPAD5", "toggle", 0.1, 4.0}));
  // A reset starts from the defaults alone, while a save carries unknown keys over.
  EXPECT_FALSE(written().contains("future_key"));
}

TEST_F(ConfigFileTest, SteamVrSettingsEqualToTheFilesWriteNothingAndLogNothing) {
  write(R"({"open_track_port": 4242, "use_open_track": true, "display_index": 2})");
  const FileIdentity before = identity(file_.file());
  const std::string text = read_text(file_.file());
  // The arguments are the display index and the port, both as in the file. Any write would also
  // fill in the missing keys, so unchanged text and identity show that none took place.
  ASSERT_TRUE(file_.set_default_tarnxr_settings(2, 4242));
  EXPECT_EQ(identity(file_.file()), before);
  EXPECT_EQ(read_text(file_.file()), text);
  EXPECT_TRUE(debug_.empty());

  ASSERT_TRUE(file_.set_default_tarnxr_settings(1, 4343));
  EXPECT_EQ(debug_, (std::vector<std::string>{"Saving TarnXR settings"}));
  EXPECT_EQ(written()["display_index"], 1);
  EXPECT_EQ(written()["open_track_port"], 4343);
}

// Index and port already match, so the switch alone has to be enough to trigger the write.
TEST_F(ConfigFileTest, SteamVrSettingsTurnOpenTrackOn) {
  write(R"({"open_track_port": 4242, "use_open_track": false, "display_index": 0})");
  ASSERT_TRUE(file_.set_default_tarnxr_settings(0, 4242));
  EXPECT_EQ(written()["use_open_track"], true);
}

TEST_F(ConfigFileTest, EnablingAutoLaunchTwiceWritesOnce) {
  ASSERT_TRUE(file_.reset_to_defaults());
  EXPECT_EQ(file_.is_auto_launch_enabled(), false);
  ASSERT_TRUE(file_.set_auto_launch_enabled(true));
  EXPECT_EQ(written()["launch_script"], "xdg-open tarnxr://steamvr");
  const FileIdentity once = identity(file_.file());
  ASSERT_TRUE(file_.set_auto_launch_enabled(true));
  EXPECT_EQ(identity(file_.file()), once);
  EXPECT_EQ(file_.is_auto_launch_enabled(), true);

  ASSERT_TRUE(file_.set_auto_launch_enabled(false));
  EXPECT_EQ(written()["launch_script"], "");
  const FileIdentity disabled = identity(file_.file());
  ASSERT_TRUE(file_.set_auto_launch_enabled(false));  // disabling always writes
  // The text is already empty and could not reveal a second write. A changed inode shows that the
  // file was replaced by a new one.
  EXPECT_NE(identity(file_.file()).inode, disabled.inode);
}

TEST_F(ConfigFileTest, TheWindowsCommandCountsAsOn) {
  write(R"({"launch_script": "start tarnxr://steamvr"})");
  EXPECT_EQ(file_.is_auto_launch_enabled(), true);
  // The same opener with another target must not count, so the whole command is compared.
  write(R"({"launch_script": "xdg-open tarnxr://webxr"})");
  EXPECT_EQ(file_.is_auto_launch_enabled(), false);
}

TEST(Vrto3dConfig, UserSettingsWriteTheirMembersInTheirOrderWithNulls) {
  // The initializer follows the member order of the struct, load key first, whereas the output
  // starts with user_convergence.
  const OrderedJson entry = to_json(VrTo3dUserSetting{"VK_F1", std::nullopt, "hold", 0.4, 4.0});
  EXPECT_EQ(entry.dump(), R"({"user_convergence":4.0,"user_depth":0.4,"user_key_type":"hold",)"
                          R"("user_load_key":"VK_F1","user_store_key":null})");
}

TEST(Vrto3dConfig, ReorderFillKeepsNullsAndFillsMissingKeys) {
  const OrderedJson filled = reorder_fill_json(OrderedJson::parse(R"({"zz": 1, "fov": null})"));
  // 33 default keys plus zz. The null for fov stays, since a key that is present is not filled.
  EXPECT_EQ(filled.size(), 34u);
  EXPECT_TRUE(filled["fov"].is_null());
  EXPECT_EQ(filled["render_width"], 1920);
  EXPECT_EQ(filled.begin().key(), "render_width");
  EXPECT_EQ((--filled.end()).key(), "zz");
}

}  // namespace
}  // namespace vrto3d
