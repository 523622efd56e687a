/*
 * Checks where the file service looks for the program's companions, which licences it lists, and
 * how it opens folders. Each test builds its own FileService, since the program folder and the
 * function that opens a folder are given at construction. The fixture supplies the temporary home,
 * the texts and the mounted router behind the error bar.
 */
#include <gtest/gtest.h>

#include <QSignalSpy>

#include "app/services/file_service.h"
#include "tarn_common/app_router.h"
#include "tarn_common/ui.h"
#include "tarnxr_locale/localisation.h"
#include "test_support.h"

namespace tarn::app {
namespace {

class FileServiceTest : public ::testing::Test {
 protected:
  FileServiceTest() : ui(router) {
    (void)localisation.preheat(QString("en"));
    router.mount();
  }

  TestHome home;
  locale::Localisation localisation{[] { return QStringList{}; }};
  common::AppRouter router;
  common::Ui ui;
  // Filled by the opener a test passes in, so no file manager is started.
  QStringList opened;
};

TEST_F(FileServiceTest, CompanionsLiveBesideTheProgram) {
  FileService files(ui, "/opt/tarnxr");
  files.init();
  EXPECT_EQ(files.orvaleBinary(), "/opt/tarnxr/binaries/orvale");
  EXPECT_EQ(files.bundledOrvaleAssetsPath(), "/opt/tarnxr/binaries/orvale_assets");
  EXPECT_EQ(files.virtualDisplayDriverFolder(), "/opt/tarnxr/virtual_display_driver");
  EXPECT_EQ(files.virtualGamepadDriverPath(),
            "/opt/tarnxr/virtual_gamepad_driver/install_uinput_rule");
  // Unlike the bundled assets, this path lies in the user's cache, here inside the temporary home.
  EXPECT_EQ(files.orvaleAssetsPath(), home.path("xdg_cache_home/tarnxr/assets"));
}

// The licence page lists what the build links, each with its text beside the program.
TEST_F(FileServiceTest, EveryShippedPackagesLicenceIsBesideTheProgram) {
  FileService files(ui, QStringLiteral(PROGRAM_FOLDER));
  files.init();
  QStringList names;
  for (const auto& [name, file] : files.licences())
    names << name;
  for (const char* shipped :
       {"Qt 6", "GLFW", "Dear ImGui", "fmt", "spdlog", "glm", "hidapi", "libusb", "XNNPACK",
        "pthreadpool", "oneTBB", "Boost", "OpenXR loader", "Vulkan loader", "stb",
        "MediaPipe Hands models (@mediapipe/hands 0.4.1675469240)"})
    EXPECT_TRUE(names.contains(shipped)) << shipped;
  for (const char* not_shipped : {"opencv", "libuvc", "flatbuffers", "tiny_aes", "yaml-cpp"})
    EXPECT_FALSE(names.contains(not_shipped)) << not_shipped;
  // The call returns how many entries it removed, so 0 means that no licence is listed twice.
  EXPECT_EQ(names.removeDuplicates(), 0);
  // licenceText takes a position in the list, so `names` has to keep the order of licences().
  for (int i = 0; i < static_cast<int>(names.size()); ++i) {
    const QString text = files.licenceText(i);
    // The shortened word matches both spellings, "licence" and "license", in either case.
    EXPECT_TRUE(text.contains("licen", Qt::CaseInsensitive) ||
                text.contains("copyright", Qt::CaseInsensitive))
        << names[i].toStdString();
  }
  EXPECT_TRUE(files
                  .licenceText(static_cast<int>(
                      names.indexOf("MediaPipe Hands models (@mediapipe/hands 0.4.1675469240)")))
                  .contains("Apache License"));
}

TEST_F(FileServiceTest, OpenFolderCreatesItFirst) {
  // Answering true reports the folder as opened, which keeps the error path out of this test.
  FileService files(ui, "/opt/tarnxr", [&](const QString& folder) {
    opened << folder;
    return true;
  });
  QString folder = home.path("not/there/yet");
  files.openFolder(folder);
  // Three levels are missing at the start, so the parents have to be created too.
  EXPECT_TRUE(QDir(folder).exists());
  EXPECT_EQ(opened, QStringList{folder});
}

TEST_F(FileServiceTest, FailureToOpenShowsTheErrorBar) {
  // The spy has to exist before the call, as it records only signals sent while it is connected.
  QSignalSpy bars(&ui, &common::Ui::barRequested);
  FileService files(ui, "/opt/tarnxr", [](const QString&) { return false; });
  files.openFolder(home.path("logs"));
  ASSERT_EQ(bars.count(), 1);
  // The bar's text is the signal's third argument.
  EXPECT_EQ(bars[0][2].toString(), "Failed to open folder: " + home.path("logs"));
}

}  // namespace
}  // namespace tarn::app
