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
  EXPECT_EQ(files.orvaleAssetsPath(), home.path("xdg_cache_home/tarnxr/assets"));
  ASSERT_EQ(files.licences().size(), 11u);
  EXPECT_EQ(files.licences()[7].first, "tiny_aes");
  EXPECT_EQ(files.licences()[7].second, files.licences()[5].second);
}

TEST_F(FileServiceTest, OpenFolderCreatesItFirst) {
  FileService files(ui, "/opt/tarnxr", [&](const QString& folder) {
    opened << folder;
    return true;
  });
  QString folder = home.path("not/there/yet");
  files.openFolder(folder);
  EXPECT_TRUE(QDir(folder).exists());
  EXPECT_EQ(opened, QStringList{folder});
}

TEST_F(FileServiceTest, FailureToOpenShowsTheErrorBar) {
  QSignalSpy bars(&ui, &common::Ui::barRequested);
  FileService files(ui, "/opt/tarnxr", [](const QString&) { return false; });
  files.openFolder(home.path("logs"));
  ASSERT_EQ(bars.count(), 1);
  EXPECT_EQ(bars[0][2].toString(), "Failed to open folder: " + home.path("logs"));
}

}  // namespace
}  // namespace tarn::app
