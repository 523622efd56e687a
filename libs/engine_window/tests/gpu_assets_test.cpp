// The GPU copies of images and meshes follow their assets: uploaded once per change, freed on
// removal, and a material waits for an image that is not there yet.

#include <gtest/gtest.h>

#include "engine_window/offscreen_runner.h"
#include "engine_window/render_status.h"
#include "scene_support.h"

namespace engine_window::testing {
namespace {

constexpr std::uint32_t kSize = 160;

class GpuAssetsTest : public OffscreenSceneTest {
 protected:
  GpuAssetsTest() : OffscreenSceneTest({.width = kSize, .height = kSize, .ui = false}) {}

  // Runs frames, then looks at the middle of the panel.
  ::testing::AssertionResult centre_after(int count, Rgba expected) {
    // The probed pixel is where the scene's camera projects the world origin, so the check does
    // not depend on the image size.
    const renderer::Image image = frames(count);
    return near_color(image, on_screen(app, {0, 0, 0}), expected);
  }
};

TEST_F(GpuAssetsTest, AnImageChangedInPlaceIsUploadedOnceAndShown) {
  struct Change {
    const char* what;
    void (*apply)(engine::Image&);
  };
  // The last change writes no pixel: asking for the image through `get_mut` is enough to count as
  // a change, so it costs one upload too.
  const Change changes[] = {
      {"new pixels", [](engine::Image& image) { image = solid_image(8, 8, kBlue); }},
      {"another size", [](engine::Image& image) { image = solid_image(32, 4, kGreen); }},
      {"the same pixels", [](engine::Image&) {}},
  };
  const auto texture = images().add(solid_image(8, 8, kRed));
  spawn_panel(app, texture);
  EXPECT_TRUE(centre_after(2, kRed));
  for (const Change& change : changes) {
    SCOPED_TRACE(change.what);
    const std::uint64_t uploads = gpu_assets(app).texture_uploads();
    engine::Image& image = *images().get_mut(texture);
    change.apply(image);
    // The images are of one colour, so the first pixel stands for all of them. It is copied out
    // before the frames run, and `image` is not used after that.
    const Rgba expected{image.pixels[0], image.pixels[1], image.pixels[2], image.pixels[3]};
    EXPECT_TRUE(centre_after(3, expected));
    // Three frames were drawn since the change, so an upload repeated in each frame would show
    // here as 3 instead of 1.
    EXPECT_EQ(gpu_assets(app).texture_uploads(), uploads + 1);
  }
  // The copy is replaced under the same image id, even when the size went from 8x8 to 32x4; no old
  // texture stays behind.
  EXPECT_EQ(gpu_assets(app).texture_count(), 1u);
}

TEST_F(GpuAssetsTest, ARemovedMeshFreesItsGpuMesh) {
  struct Removal {
    const char* what;
    void (*apply)(engine::App&, Panel&);
  };
  // Two ways to lose a mesh: taken out of the store while the panel still refers to it, or let go
  // by its users. In the second, both the entity and `panel.mesh` hold a handle, so both have to
  // give it up.
  const Removal removals[] = {
      {"removed from the store",
       [](engine::App& app, Panel& panel) {
         app.world().resource_mut<engine::Assets<engine::Mesh>>().remove(panel.mesh.id());
       }},
      {"its last handle dropped",
       [](engine::App& app, Panel& panel) {
         app.world().despawn(panel.entity);
         panel.mesh = {};
       }},
  };
  for (const Removal& removal : removals) {
    SCOPED_TRACE(removal.what);
    Panel panel = spawn_panel(app, images().add(solid_image(8, 8, kRed)));
    EXPECT_TRUE(centre_after(2, kRed));
    // A weak_ptr watches the GPU mesh without keeping it alive; a shared_ptr here would itself
    // prevent the release being tested.
    std::weak_ptr<renderer::Mesh> gpu_mesh = gpu_assets(app).mesh(panel.mesh.id());
    ASSERT_FALSE(gpu_mesh.expired());
    removal.apply(app, panel);
    // The frames in flight give their references back as their slots come round again.
    EXPECT_TRUE(centre_after(1 + renderer::Renderer::frames_in_flight, kClear));
    EXPECT_TRUE(gpu_mesh.expired());
    EXPECT_EQ(gpu_assets(app).mesh_count(), 0u);
    // Clears away the first case's panel, which still stands without its mesh, so that the second
    // case starts from an empty scene.
    app.world().despawn(panel.entity);
  }
}

TEST_F(GpuAssetsTest, APanelWaitsForItsImageAndShowsTheFallbackWithoutOne) {
  // The handle has an id but no image yet. `insert` later fills that same id, so the waiting panel
  // needs no change to show it.
  const auto reserved = images().reserve_handle();
  const Panel waiting = spawn_panel(app, reserved);
  EXPECT_TRUE(centre_after(2, kClear)) << "not drawn before its image exists";
  images().insert(reserved, solid_image(4, 4, kYellow));
  EXPECT_TRUE(centre_after(2, kYellow));

  app.world().despawn(waiting.entity);
  // An empty handle names no image that could still arrive, so this panel is drawn at once in the
  // fallback's white, while the reserved one above was held back.
  spawn_panel(app, {});
  EXPECT_TRUE(centre_after(2, {255, 255, 255, 255})) << "the fallback image";
}

}  // namespace
}  // namespace engine_window::testing
