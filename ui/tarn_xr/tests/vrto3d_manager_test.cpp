// The VRto3D manager at start-up: the driver's folder found and made, or a folder that cannot be
// made logged while start-up goes on.

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include "app/modules/game_mode/vrto3d_json_manager.h"
#include "test_support.h"

namespace tarn::app {
namespace {

// The returned function outlives the argument, so it holds its own copy of the path. The first
// location is empty and the second is a folder that is never made, so no SteamVR can be found
// through them.
Vrto3dJsonManager::Locations under(const QString& documents) {
  return [documents] {
    return vrto3d::SteamLocations{
        {}, (documents + "/no-home").toStdString(), documents.toStdString()};
  };
}

TEST(Vrto3dJsonManager, InitFindsAndMakesTheFolder) {
  TestHome home;
  Vrto3dJsonManager manager(under(home.path("documents")));
  manager.init();
  EXPECT_EQ(manager.vrto3dFolder(), home.path("documents/My Games/vrto3d"));
  EXPECT_TRUE(QDir(manager.vrto3dFolder()).exists());
  // With no driver found the first three fields are null, while the config path still comes from
  // the documents folder.
  EXPECT_TRUE(home.log_text().contains(
      "SteamVR driver info: SteamVrDriverResult(steamvrDriverPath: null, vrto3dPath: null, "
      "vrto3dVersion: null, vrto3dConfigPath: " +
      home.path("documents/My Games/vrto3d") + ")"))
      << home.log_text().toStdString();
  EXPECT_TRUE(home.log_text().contains("VRto3D config path: " + manager.vrto3dFolder()));
  ASSERT_TRUE(manager.setAutoLaunchEnabled(true));
  EXPECT_EQ(manager.isAutoLaunchEnabled(), true);
}

TEST(Vrto3dJsonManager, AFolderThatCannotBeMadeIsLogged) {
  TestHome home;
  // A plain file under the folder's name blocks the creation for every user, whereas removed
  // permissions would not stop root.
  QFile in_the_way(home.path("documents"));
  ASSERT_TRUE(in_the_way.open(QIODevice::WriteOnly));
  in_the_way.close();
  Vrto3dJsonManager manager(under(home.path("documents")));
  manager.init();
  EXPECT_TRUE(home.log_text().contains("Could not create the VRto3D config folder"))
      << home.log_text().toStdString();
  // A later write has to report the missing folder as an error; init() only logged it.
  const auto saved = manager.resetToDefaults();
  ASSERT_FALSE(saved);
  EXPECT_TRUE(saved.error().startsWith("Could not write")) << saved.error().toStdString();
}

}  // namespace
}  // namespace tarn::app
