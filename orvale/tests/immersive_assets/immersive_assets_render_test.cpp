// Immersive assets loaded by the asset server and drawn offscreen on lavapipe beside a panel: an
// environment image around the scene, a glTF cube in front of the camera, and files that cannot
// be loaded, which are logged while the panel still draws.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <string>

#include "asset_files.h"
#include "concurrency_testing/thread_names.h"
#include "data/scene_markers.h"
#include "engine/hierarchy.h"
#include "logging_testing/log_capture.h"
#include "platform_testing/temp_dir.h"
#include "plugins/immersive_assets/immersive_assets_plugin.h"
#include "scene_support.h"

namespace orvale::plugins::immersive_assets {
namespace {

using engine_window::testing::kBlue;
using engine_window::testing::kGreen;
using engine_window::testing::kRed;
using engine_window::testing::kYellow;
using engine_window::testing::near_color;
using engine_window::testing::on_screen;
using engine_window::testing::Rgba;

constexpr Rgba kWhite = {255, 255, 255, 255};
// The log target whose lines errors() returns. It has to match the one the plugin logs under,
// since lines under another target do not reach these tests.
constexpr const char* kTarget = "orvale::plugins::immersive_assets";

// The plugin is added in the constructor, so each test only spawns entities and draws frames. The
// UI is switched off, which leaves the scene alone in the pixels that are compared.
class ImmersiveAssetsRender : public engine_window::testing::OffscreenSceneTest {
 protected:
  ImmersiveAssetsRender() : OffscreenSceneTest({.width = 320, .height = 240, .ui = false}) {
    app.add_plugins(ImmersiveAssetsPlugin{});
  }

  // A white panel at the origin, 1.6 x 0.9, facing the camera at (0, 0, 3).
  void spawn_white_panel() {
    engine_window::testing::spawn_panel(
        app, images().add(engine_window::testing::solid_image(4, 4, kWhite)));
  }

  // The entity carries only a request: a path, and whether it is an environment image. Tests learn
  // that the load has finished from what appears on the entity later, Mesh3d for an environment
  // and Children for a glTF file.
  engine::Entity spawn_asset(const std::filesystem::path& path, bool environment,
                             engine::Transform transform = {}) {
    return app.world().spawn(transform, data::SceneComponent{path.filename().string()},
                             setup::ImmersiveAssetSource{path.string(), environment});
  }

  // Frames until `loaded` holds (the asset server's result has been shown), then one more.
  template <class Loaded>
  renderer::Image frames_until(Loaded loaded) {
    // Loading runs on another thread, so the number of frames it takes is not fixed. The bound of
    // 5000 turns a load that never finishes into a failed expectation instead of a hang.
    for (int frame = 0; frame < 5000 && !loaded(); ++frame)
      (void)frames(1);
    EXPECT_TRUE(loaded());
    return frames(2);
  }

  std::vector<std::string> errors() const { return logs.texts(kTarget); }

  // Both members are built before the constructor body adds the plugin, so the capture is already
  // in place by then.
  logging::testing::LogCapture logs;
  platform::testing::TempDir folder;
};

TEST_F(ImmersiveAssetsRender, AnEnvironmentImageShowsAroundThePanelAndMovesWithItsEntity) {
  const auto sky = folder.path() / "sky.exr";
  // The first colour fills the upper half of the surroundings and the second the lower, as the
  // checks above and below the panel show.
  testing::write_exr(sky, 64, 32, {1, 0, 0, 1}, {0, 0, 1, 1});
  spawn_white_panel();
  const engine::Entity entity = spawn_asset(sky, true);
  renderer::Image image =
      frames_until([&] { return app.world().get<engine::Mesh3d>(entity) != nullptr; });

  EXPECT_TRUE(near_color(image, on_screen(app, {0, 0, 0}), kWhite)) << "the panel in front";
  // The panel reaches only 0.45 above and below the origin, so points at 1.2 and -1.2 look past it
  // at the environment.
  EXPECT_TRUE(near_color(image, on_screen(app, {0, 1.2f, 0}), kRed)) << "above the panel";
  EXPECT_TRUE(near_color(image, on_screen(app, {0, -1.2f, 0}), kBlue)) << "below the panel";
  EXPECT_TRUE(errors().empty());

  // Turned upside down (as the Scene page's rotation does), the halves change places.
  app.world().get<engine::Transform>(entity)->rotation =
      glm::angleAxis(glm::pi<float>(), glm::vec3(0, 0, 1));
  // A single frame is drawn on purpose: a rotation that reached the picture one frame late would
  // still show red above the panel.
  image = frames(1);
  EXPECT_TRUE(near_color(image, on_screen(app, {0, 1.2f, 0}), kBlue)) << "in the same frame";
  EXPECT_TRUE(near_color(image, on_screen(app, {0, -1.2f, 0}), kRed));
}

TEST_F(ImmersiveAssetsRender, AGlbCubeShowsItsTextureWhereItStands) {
  const auto room = folder.path() / "cube.glb";
  // The four texels are given as top left, top right, bottom left and bottom right, the order in
  // which the checks below visit the front face.
  testing::write_bytes(
      room,
      testing::cube_glb(
          {{{255, 0, 0, 255}, {0, 255, 0, 255}, {0, 0, 255, 255}, {255, 255, 0, 255}}}, {0, 0, 0}));
  // The cube reaches half a unit from its centre, so standing at z = 1 puts its front face at z =
  // 1.5, between the camera at z = 3 and the origin.
  const engine::Entity entity =
      spawn_asset(room, false, engine::Transform::from_xyz(0.0f, 0.0f, 1.0f));
  renderer::Image image =
      frames_until([&] { return app.world().get<engine::Children>(entity) != nullptr; });

  // The front face at z = 1.5 shows the texture upright: its four texels, one a quarter each
  // (sampled linearly, so a little of the neighbours shows).
  const float q = 0.25f;
  // The face spans -0.5 to 0.5, so 0.25 is the centre of a texel, where linear filtering mixes in
  // the least of its neighbours. The tolerance covers what remains.
  const int filtered = 16;
  EXPECT_TRUE(near_color(image, on_screen(app, {-q, q, 1.5f}), kRed, filtered));
  EXPECT_TRUE(near_color(image, on_screen(app, {q, q, 1.5f}), kGreen, filtered));
  EXPECT_TRUE(near_color(image, on_screen(app, {-q, -q, 1.5f}), kBlue, filtered));
  EXPECT_TRUE(near_color(image, on_screen(app, {q, -q, 1.5f}), kYellow, filtered));
  EXPECT_TRUE(near_color(image, on_screen(app, {0, 0.8f, 1.5f}), engine_window::testing::kClear))
      << "nothing above the cube";
  EXPECT_TRUE(errors().empty());
}

TEST_F(ImmersiveAssetsRender, FilesThatCannotBeLoadedAreLoggedAndThePanelStillDraws) {
  const auto missing = folder.path() / "missing.glb";
  const auto truncated = folder.path() / "truncated.glb";
  const std::string glb = testing::cube_glb({}, {0, 0, 0});
  // Half of a valid file exists and can be opened, so this load gets further than the missing one
  // and fails on the contents.
  testing::write_bytes(truncated, glb.substr(0, glb.size() / 2));
  const auto fifo = folder.path() / "pipe.exr";
  // Opening a pipe for reading normally blocks until a writer appears, and none ever does here.
  // The loader must refuse it by its file type, or the loading thread would be stuck.
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  spawn_white_panel();
  spawn_asset(missing, false);
  spawn_asset(truncated, false);
  spawn_asset(fifo, true);
  // Exactly three lines means one for each file. An asset that was tried and logged again every
  // frame would carry the count past three.
  const renderer::Image image = frames_until([&] { return errors().size() == 3; });

  // Only the start of a line is compared, so details may follow the reason. The empty reason given
  // for the truncated file accepts whatever the parser says.
  const auto logged = [&](const std::filesystem::path& path, const std::string& reason) {
    const std::string line = "Immersive asset '" + path.string() + "' cannot be loaded: " + reason;
    const auto all = errors();
    return std::ranges::any_of(all,
                               [&](const std::string& text) { return text.starts_with(line); });
  };
  EXPECT_TRUE(logged(missing, "No such file or directory")) << ::testing::PrintToString(errors());
  EXPECT_TRUE(logged(truncated, "")) << ::testing::PrintToString(errors());
  EXPECT_TRUE(logged(fifo, "not a regular file")) << ::testing::PrintToString(errors());
  EXPECT_TRUE(near_color(image, on_screen(app, {0, 0, 0}), kWhite)) << "the panel draws";
}

TEST_F(ImmersiveAssetsRender, TheAssetServerLoadsOnItsNamedThread) {
  // No asset is spawned in this test, so the thread has to be there without any request, and there
  // must be just one.
  const auto names = concurrency::testing::thread_names();
  EXPECT_EQ(std::ranges::count(names, std::string("asset-loader")), 1);
}

}  // namespace
}  // namespace orvale::plugins::immersive_assets
