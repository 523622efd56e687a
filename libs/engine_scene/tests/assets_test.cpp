/*
 * Tests how assets live behind their handles and which events they raise, and how images and
 * meshes check their data. The fixture runs the asset plugin alone and records mesh events at the
 * end of each update, so a test changes the assets, calls update and compares the recorded list.
 * The image and mesh tests need no app.
 */
#include "engine_scene/assets.h"

#include <vector>

#include <gtest/gtest.h>

#include "engine/engine.h"
#include "engine_scene/image.h"
#include "engine_scene/mesh.h"
#include "engine_scene/scene.h"

namespace engine {
namespace {

using MeshEvent = AssetEvent<Mesh>;

class AssetsTest : public ::testing::Test {
 protected:
  AssetsTest() {
    app.add_plugins(AssetPlugin{});
    // Running in Last, the recorder sees the events raised in the same update. The list grows
    // across updates until a test clears it.
    app.add_systems(Last, named("record", [this](MessageReader<MeshEvent> events) {
                      for (const MeshEvent& event : events.read())
                        seen.push_back(event);
                    }));
  }
  Assets<Mesh>& meshes() { return app.world().resource_mut<Assets<Mesh>>(); }

  App app;
  std::vector<MeshEvent> seen;
};

TEST_F(AssetsTest, AMeshReplacedInPlaceKeepsItsHandleAndRaisesOneModifiedEvent) {
  const Handle<Mesh> quad = meshes().add(Mesh::rectangle(2, 1));
  app.update();
  ASSERT_EQ(seen, (std::vector<MeshEvent>{{MeshEvent::Kind::added, quad.id()}}));
  seen.clear();

  Mesh wider = Mesh::rectangle(4, 1);
  // Inserting under a live handle replaces the mesh, so holders of the handle see the new one
  // without being told.
  ASSERT_TRUE(meshes().insert(quad, wider));
  meshes().get_mut(quad)->positions[0].z = 0.5f;  // a second change in the same frame
  app.update();
  EXPECT_EQ(seen, (std::vector<MeshEvent>{{MeshEvent::Kind::modified, quad.id()}}));
  // A rectangle is centred on the origin, so a width of 4 puts this corner at x = 2.
  EXPECT_FLOAT_EQ(meshes().get(quad)->positions[1].x, 2.0f);
  EXPECT_EQ(meshes().size(), 1u);
}

TEST_F(AssetsTest, ReservedHandlesAndTheLastHandleDroppingTheAsset) {
  // Reserving gives out an id before there is an asset, so a lookup finds nothing until the
  // insert.
  Handle<Mesh> later = meshes().reserve_handle();
  EXPECT_EQ(meshes().get(later), nullptr);
  EXPECT_TRUE(meshes().insert(later, Mesh::rectangle(1, 1)));
  EXPECT_FALSE(meshes().insert(AssetId<Mesh>{999}, Mesh{})) << "never handed out";
  app.update();
  Handle<Mesh> copy = later;
  later = Handle<Mesh>();
  app.update();
  EXPECT_EQ(meshes().size(), 1u) << "a copy still holds it";
  // The id is noted while a handle still exists, because the events are compared with it after the
  // last one is gone.
  const AssetId<Mesh> id = copy.id();
  copy = Handle<Mesh>();
  app.update();
  EXPECT_EQ(meshes().size(), 0u);
  // Filling a reserved handle counts as added, not modified, and dropping the first of two handles
  // raises nothing.
  EXPECT_EQ(seen,
            (std::vector<MeshEvent>{{MeshEvent::Kind::added, id}, {MeshEvent::Kind::removed, id}}));
}

TEST_F(AssetsTest, RemovingAReservedIdWithoutAnAssetIsReported) {
  const Handle<Mesh> reserved = meshes().reserve_handle();
  app.update();
  // False means no asset was there, yet the reserved id still raises a removed event, unlike an id
  // that was never handed out.
  EXPECT_FALSE(meshes().remove(reserved.id()));
  EXPECT_FALSE(meshes().remove(AssetId<Mesh>{999})) << "never handed out: nothing reported";
  app.update();
  EXPECT_EQ(seen, (std::vector<MeshEvent>{{MeshEvent::Kind::removed, reserved.id()}}));
}

TEST(Image, ResizeAndReplacePixelsCheckSizes) {
  // Two pixels of four bytes each take 8 bytes, the size quoted in the refusal below.
  Result<Image> image = Image::filled(2, 1, ImageFormat::bgra8_unorm, {1, 2, 3, 4});
  ASSERT_TRUE(image);
  EXPECT_EQ(image->pixels, (std::vector<std::uint8_t>{1, 2, 3, 4, 1, 2, 3, 4}));

  const std::vector<std::uint8_t> three_bytes{1, 2, 3};
  const Result<> refused = image->replace_pixels(three_bytes);
  ASSERT_FALSE(refused);
  EXPECT_EQ(refused.error().message, "3 bytes of pixels for a 2 x 1 image, which takes 8");

  // 1 x 3 pixels of four bytes make 12.
  ASSERT_TRUE(image->resize(1, 3));
  EXPECT_EQ(image->pixels.size(), 12u);
  EXPECT_FALSE(image->resize(Image::kMaxSide + 1, 1));
  EXPECT_EQ(image->width, 1u) << "a refused size changes nothing";
  const std::vector<std::uint8_t> frame(12, 7);
  EXPECT_TRUE(image->replace_pixels(frame));
  EXPECT_EQ(image->pixels, frame);
}

TEST(Mesh, ValidationNamesWhatIsWrong) {
  EXPECT_TRUE(Mesh::rectangle(1, 1).validate());
  struct Case {
    const char* name;
    Mesh mesh;
    const char* error;
  };
  Mesh short_normals = Mesh::rectangle(1, 1);
  short_normals.normals.pop_back();
  Mesh bad_index = Mesh::rectangle(1, 1);
  // With 4 positions the valid indices are 0 to 3.
  bad_index.indices[4] = 9;
  Mesh partial = Mesh::rectangle(1, 1);
  // Two triangles have 6 corners; dropping one leaves 5, which 3 does not divide.
  partial.indices.pop_back();
  const Case cases[] = {
      {"normals", short_normals, "a mesh of 4 positions has 3 normals and 4 texture coordinates"},
      {"index", bad_index, "index 9 beyond the 4 positions"},
      {"triangles", partial, "5 corners make no whole triangles"},
  };
  for (const Case& test : cases) {
    const Result<> result = test.mesh.validate();
    ASSERT_FALSE(result) << test.name;
    EXPECT_EQ(result.error().message, test.error);
  }
}

}  // namespace
}  // namespace engine
