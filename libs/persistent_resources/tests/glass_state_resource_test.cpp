/*
 * Loads glass states by device name into a temporary storage folder and checks both the value
 * returned and the file left on disk. A device name becomes a file name, so the tests cover names
 * that meet in one file and names that look like paths. The rest show when the loader writes: on a
 * first connection, when the stored name is empty, and when the stored text lacks a required
 * member.
 */
#include "persistent_resources/glass_state_resource.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "test_support.h"

namespace persistent_resources {
namespace {

using common_kvo::GlassStatePersistent;
using testing::read_file;
using testing::write_file;

class GlassStateResourceTest : public ::testing::Test {
 protected:
  std::filesystem::path folder() const { return home_.root() / "storage"; }
  std::vector<std::string> files() const {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder())) {
      names.push_back(entry.path().filename().string());
    }
    // A directory iterator gives no fixed order, and ElementsAre compares by position.
    std::ranges::sort(names);
    return names;
  }

  testing::TempHome home_;
  testing::LogCapture log_;
};

TEST_F(GlassStateResourceTest, FirstConnectionWritesTheDefaultStateWithTheName) {
  const auto state = load_glass_state("XREAL Air 2 Pro", folder());
  EXPECT_EQ(state.name(), "glasses_state_xreal_air_2_pro");
  EXPECT_THAT(files(), ::testing::ElementsAre("glasses_state_xreal_air_2_pro.json"));
  EXPECT_EQ(state.get(), GlassStatePersistent{.name = "XREAL Air 2 Pro"});
  EXPECT_EQ(json::from_json<GlassStatePersistent>(read_file(folder() / files()[0])), state.get());
}

TEST_F(GlassStateResourceTest, NamesDifferingInCaseOrBlankShareOneFile) {
  auto first = load_glass_state("XREAL Air", folder());
  ASSERT_TRUE(first.update([](GlassStatePersistent& s) { s.yaw_sensitivity = 2.0f; }));
  EXPECT_EQ(load_glass_state("xreal air", folder()).get().yaw_sensitivity, 2.0f);
  // The underscore spelling reaches the same file, and the name stored by the first load stays as
  // it was written.
  EXPECT_EQ(load_glass_state("xreal_air", folder()).get().name, "XREAL Air");
  EXPECT_THAT(files(), ::testing::ElementsAre("glasses_state_xreal_air.json"));
}

TEST_F(GlassStateResourceTest, AnEmptyStoredNameIsFilledIn) {
  // The default state has an empty name, so the load has something to fill in; the "Mine" case
  // below shows that a name already stored wins over the device name.
  write_file(folder() / "glasses_state_rokid.json", json::to_json(GlassStatePersistent{}));
  const auto filled = load_glass_state("Rokid", folder());
  EXPECT_EQ(filled.get().name, "Rokid");
  EXPECT_THAT(read_file(folder() / "glasses_state_rokid.json"), ::testing::HasSubstr("\"Rokid\""));

  write_file(folder() / "glasses_state_rokid.json",
             json::to_json(GlassStatePersistent{.name = "Mine"}));
  EXPECT_EQ(load_glass_state("Rokid", folder()).get().name, "Mine");
}

TEST_F(GlassStateResourceTest, DeviceNamesStayInsideTheFolder) {
  // Slashes and the backslash become underscores and the tab is dropped, so the dots are left as
  // plain characters inside one file name.
  const auto state = load_glass_state("../../evil/..\\x\ty", folder());
  EXPECT_EQ(state.storage().path.parent_path(), folder());
  EXPECT_THAT(files(), ::testing::ElementsAre("glasses_state_.._.._evil_.._xy.json"));
  EXPECT_FALSE(std::filesystem::exists(home_.root() / "evil"));
}

TEST_F(GlassStateResourceTest, DamagedStateIsReplacedByTheDefault) {
  // This is valid JSON, yet a missing required member counts as damage; the replacement default
  // still carries the device name.
  write_file(folder() / "glasses_state_viture.json", R"({"name": "Viture"})");
  ::testing::internal::CaptureStdout();
  const auto state = load_glass_state("Viture", folder());
  EXPECT_THAT(::testing::internal::GetCapturedStdout(),
              ::testing::StartsWith("Failed to load persistent data: missing field `pause_3dof`"));
  EXPECT_EQ(state.get(), GlassStatePersistent{.name = "Viture"});
}

}  // namespace
}  // namespace persistent_resources
