// A texture kept for an image id outlives the uploads of that image (a capture's texture for a
// reserved, empty image) and goes with the image or the session.

#include <gtest/gtest.h>

#include "engine_window/gpu_assets.h"

namespace engine_window {
namespace {

using Store = detail::GpuStore<engine::Image, renderer::Texture>;
using Event = engine::AssetEvent<engine::Image>;

class KeptTextureTest : public ::testing::Test {
 protected:
  void sync(std::uint64_t session) { store.sync(images, session, "image", upload, log); }

  engine::Assets<engine::Image> images;
  engine::Handle<engine::Image> image = images.add(engine::Image{});
  Store store;
  OnceLog log;
  int uploads = 0;
  Store::Upload upload = [this](const engine::Image&, std::shared_ptr<renderer::Texture>)
      -> renderer::Result<std::shared_ptr<renderer::Texture>> {
    ++uploads;
    return nullptr;  // an empty image has nothing to show
  };
  std::shared_ptr<renderer::Texture> captured = std::make_shared<renderer::Texture>();
};

TEST_F(KeptTextureTest, NoUploadOfItsImageReplacesIt) {
  sync(1);
  store.keep(image.id(), captured);
  for (auto kind : {Event::Kind::added, Event::Kind::modified}) {
    store.note({kind, image.id()});
    sync(1);
    EXPECT_EQ(store.get(image.id()), captured);
  }
  EXPECT_EQ(uploads, 1) << "only the upload before the texture was kept";
}

TEST_F(KeptTextureTest, ItGoesWithItsImageOrItsSession) {
  sync(1);
  store.keep(image.id(), captured);
  store.note({Event::Kind::removed, image.id()});
  EXPECT_EQ(store.get(image.id()), nullptr);

  store.keep(image.id(), captured);
  sync(2);
  EXPECT_EQ(store.get(image.id()), nullptr) << "a new renderer uploads everything anew";

  store.keep(image.id(), captured);
  store.put(image.id(), captured);  // a put copy is replaced by the next upload
  store.note({Event::Kind::modified, image.id()});
  sync(2);
  EXPECT_EQ(store.get(image.id()), nullptr);
}

}  // namespace
}  // namespace engine_window
