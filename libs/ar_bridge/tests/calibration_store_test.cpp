/*
 * Checks how calibration files are created, read, migrated, replaced and kept, using a fresh
 * temporary folder and a log capture for each fixture test. Most tests put a file in place, call
 * open_calibration and compare the returned value, the presence of a store, the text on disk and
 * the log. The line they draw is between content that does not parse, which is overwritten with
 * defaults, and a path that cannot be read, which is left alone and gives no store.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "ar_bridge/calibration_store.h"
#include "logging_testing/log_capture.h"
#include "platform_testing/temp_dir.h"

namespace ar_bridge {
namespace {

namespace fs = std::filesystem;
using logging::testing::LogCapture;
using platform::testing::TempDir;

constexpr std::string_view kFusionData = "ar_bridge::fusion_data";

// Each field differs from its default, so a field lost on the way to or from a file shows up. The
// quaternion constructor takes w first.
const CalibrationData kCalibrated{{0.01f, -0.02f, 0.005f},
                                  {0.0f, 0.0f, 1.0f},
                                  {0.3f, 0.1f, -0.4f},
                                  glm::quat(0.99f, 0.01f, 0.0f, 0.0f)};

// Compared character for character, so layout and member order count. The quaternion is stored as
// x, y, z, w, so the identity ends in 1.0.
const char* const kDefaultFile = R"({
  "gyro_bias": [
    0.0,
    0.0,
    0.0
  ],
  "accel_bias": [
    0.0,
    0.0,
    0.0
  ],
  "mag_bias": [
    0.0,
    0.0,
    0.0
  ],
  "quat_bias": [
    0.0,
    0.0,
    0.0,
    1.0
  ]
})";

// A file that cannot be opened reads as an empty string.
std::string read_file(const fs::path& path) {
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

void write_file(const fs::path& path, const std::string& text) {
  // The temporary stream closes at the end of the statement, so the text is written before the
  // caller goes on.
  std::ofstream(path) << text;
}

class CalibrationStoreTest : public testing::Test {
 protected:
  TempDir dir_;
  LogCapture logs_;
};

TEST_F(CalibrationStoreTest, RemoteGetsItsOwnFileWithTheDefaults) {
  const OpenedCalibration opened = open_calibration(dir_.path(), "Remote", std::nullopt);
  ASSERT_TRUE(opened.store);
  EXPECT_EQ(opened.value, CalibrationData{});
  EXPECT_FALSE(is_calibrated(opened.value));
  EXPECT_EQ(read_file(dir_.path() / "calibration_data_remote.json"), kDefaultFile);
  EXPECT_EQ(fs::directory_iterator(dir_.path())->path().filename(), "calibration_data_remote.json");
}

TEST_F(CalibrationStoreTest, CalibrationUnderTheBareNameMovesToTheNameWithTheSerialNumber) {
  write_file(dir_.path() / "calibration_data_xreal_one.json", json::to_json(kCalibrated));
  const OpenedCalibration opened =
      open_calibration(dir_.path(), "XREAL One_AB12", std::string("XREAL One"));
  EXPECT_EQ(opened.value, kCalibrated);
  ASSERT_TRUE(opened.store);
  EXPECT_EQ(opened.store->get(), kCalibrated);
  const auto saved = json::from_json<CalibrationData>(
      read_file(dir_.path() / "calibration_data_xreal_one_ab12.json"));
  ASSERT_TRUE(saved);
  EXPECT_EQ(*saved, kCalibrated);
  // Migration copies: the file under the bare name stays.
  EXPECT_TRUE(fs::exists(dir_.path() / "calibration_data_xreal_one.json"));
  const auto texts = logs_.texts(std::string(kFusionData));
  ASSERT_EQ(texts.size(), 1u);
  EXPECT_EQ(
      texts[0],
      "Migrated calibration from calibration_data_xreal_one to calibration_data_xreal_one_ab12");
}

TEST_F(CalibrationStoreTest, NoMigrationWhenTheNewStoreIsCalibratedOrNeitherIs) {
  const fs::path current = dir_.path() / "calibration_data_xreal_one_ab12.json";
  const fs::path older = dir_.path() / "calibration_data_xreal_one.json";

  // Neither file exists yet. Both are created with defaults, and with nothing calibrated no
  // migration is logged.
  open_calibration(dir_.path(), "XREAL One_AB12", std::string("XREAL One"));
  EXPECT_EQ(read_file(current), kDefaultFile);
  EXPECT_EQ(read_file(older), kDefaultFile);
  EXPECT_TRUE(logs_.texts(std::string(kFusionData)).empty());

  CalibrationData own = kCalibrated;
  // Differs from the older file, so the result shows which of the two was used.
  own.gyro_bias = {0.5f, 0.5f, 0.5f};
  write_file(current, json::to_json(own));
  write_file(older, json::to_json(kCalibrated));
  EXPECT_EQ(open_calibration(dir_.path(), "XREAL One_AB12", std::string("XREAL One")).value, own);
}

TEST_F(CalibrationStoreTest, FilesThatDoNotReadAreReplacedByTheDefault) {
  const struct {
    const char* name;
    std::string text;
  } cases[] = {
      {"three numbers in quat_bias",
       R"({"gyro_bias":[0,0,0],"accel_bias":[0,0,0],"mag_bias":[0,0,0],"quat_bias":[0,0,1]})"},
      {"a null bias", R"({"gyro_bias":[null,0,0],"accel_bias":[0,0,0],"mag_bias":[0,0,0],)"
                      R"("quat_bias":[0,0,0,1]})"},
      {"a missing member", R"({"gyro_bias":[0,0,0],"accel_bias":[0,0,0],"mag_bias":[0,0,0]})"},
      {"not JSON", "{"},
  };
  // Each round overwrites the defaults left by the one before and logs one line, so texts[3]
  // belongs to the fourth case.
  for (const auto& c : cases) {
    const fs::path path = dir_.path() / "calibration_data_remote.json";
    write_file(path, c.text);
    const OpenedCalibration opened = open_calibration(dir_.path(), "Remote", std::nullopt);
    EXPECT_TRUE(opened.store) << c.name;
    EXPECT_FALSE(is_calibrated(opened.value)) << c.name;
    EXPECT_EQ(read_file(path), kDefaultFile) << c.name;
  }
  const auto texts = logs_.texts(std::string(kFusionData));
  ASSERT_EQ(texts.size(), std::size(cases));
  EXPECT_TRUE(texts[3].starts_with("failed to load persistent data from " +
                                   (dir_.path() / "calibration_data_remote.json").string() +
                                   ": EOF while parsing"))
      << texts[3];
  EXPECT_TRUE(texts[3].ends_with("; clearing it and starting from defaults")) << texts[3];
}

TEST_F(CalibrationStoreTest, AFileThatCannotBeReadIsKeptAndTheCalibrationLivesForThisRun) {
  const fs::path path = dir_.path() / "calibration_data_remote.json";
  const struct {
    const char* name;
    // Opening a FIFO for reading normally blocks until there is a writer, so this case would hang
    // if the store simply opened the path.
    void (*make)(const fs::path&);
  } cases[] = {{"a folder", [](const fs::path& p) { fs::create_directory(p); }},
               {"a FIFO", [](const fs::path& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0600), 0); }}};
  for (const auto& c : cases) {
    // Empties the log, so that the count of one below holds for each case.
    logs_.take();
    c.make(path);
    const OpenedCalibration opened = open_calibration(dir_.path(), "Remote", std::nullopt);
    EXPECT_FALSE(opened.store) << c.name;
    EXPECT_EQ(opened.value, CalibrationData{}) << c.name;
    EXPECT_FALSE(fs::is_regular_file(path)) << c.name;
    EXPECT_TRUE(fs::exists(fs::symlink_status(path))) << c.name;
    const auto texts = logs_.texts(std::string(kFusionData));
    ASSERT_EQ(texts.size(), 1u) << c.name;
    EXPECT_TRUE(texts[0].starts_with("failed to load persistent data from " + path.string()))
        << texts[0];
    EXPECT_TRUE(texts[0].ends_with("; keeping it, the calibration lives for this run only"))
        << texts[0];
    // Frees the path for the next case, which creates something else there.
    fs::remove(path);
  }
}

TEST_F(CalibrationStoreTest, ReadsBothFormsAndDropsUnknownMembersAtTheNextSave) {
  const fs::path path = dir_.path() / "calibration_data_remote.json";
  // The array form has no names: its order is gyroscope, accelerometer, magnetometer, quaternion.
  write_file(path, R"([[0.01,0,0],[0,0,1],[0,0,0],[0,0,0,1]])");
  auto opened = open_calibration(dir_.path(), "Remote", std::nullopt);
  EXPECT_EQ(opened.value.gyro_bias, glm::vec3(0.01f, 0, 0));

  // Here members come in another order with an unknown one among them, and reading still succeeds.
  write_file(path, R"({"quat_bias":[0,0,0,1],"comment":"kept by hand","mag_bias":[0,0,0],)"
                   R"("accel_bias":[0,0,1],"gyro_bias":[0.02,0,0]})");
  opened = open_calibration(dir_.path(), "Remote", std::nullopt);
  EXPECT_EQ(opened.value.gyro_bias, glm::vec3(0.02f, 0, 0));
  ASSERT_TRUE(opened.store);
  ASSERT_TRUE(opened.store->persist());
  EXPECT_EQ(read_file(path).find("comment"), std::string::npos);
}

TEST_F(CalibrationStoreTest, FileNamesKeepNoPathCharacters) {
  open_calibration(dir_.path(), "Brand/Model: X", std::nullopt);
  // The slash, the colon and the blank each become an underscore, hence two in a row before the x.
  EXPECT_TRUE(fs::exists(dir_.path() / "calibration_data_brand_model__x.json"));
}

// A folder that cannot be written leaves the calibration in memory for this run.
TEST_F(CalibrationStoreTest, AnUnwritableFolderGivesNoStore) {
  // A plain file where the folder should be blocks every user, while permission bits would not
  // stop root.
  const fs::path blocked = dir_.path() / "storage";
  write_file(blocked, "a file where the folder should be");
  const OpenedCalibration opened = open_calibration(blocked, "Remote", std::nullopt);
  EXPECT_FALSE(opened.store);
  EXPECT_EQ(opened.value, CalibrationData{});
  const auto texts = logs_.texts(std::string(kFusionData));
  ASSERT_EQ(texts.size(), 1u);
  EXPECT_TRUE(texts[0].ends_with("; keeping it, the calibration lives for this run only"))
      << texts[0];
  // The file in the way must survive unchanged.
  EXPECT_EQ(read_file(blocked), "a file where the folder should be");
}

TEST(IsCalibrated, GyroAccelOrOrientationBiasCountsMagnetometerDoesNot) {
  EXPECT_FALSE(is_calibrated({}));
  CalibrationData mag_only;
  mag_only.mag_bias = {1, 2, 3};
  EXPECT_FALSE(is_calibrated(mag_only));
  // The unary plus turns each lambda into a plain function pointer, giving the list one element
  // type. The change of 1e-6 shows that even a tiny bias counts.
  for (auto change : {+[](CalibrationData& c) { c.gyro_bias.z = 1e-6f; },
                      +[](CalibrationData& c) { c.accel_bias.x = 1; },
                      +[](CalibrationData& c) { c.quat_bias.w = 0.5f; }}) {
    CalibrationData value;
    change(value);
    EXPECT_TRUE(is_calibrated(value));
  }
}

}  // namespace
}  // namespace ar_bridge
