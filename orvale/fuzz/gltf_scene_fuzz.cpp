// glTF and GLB bytes read as an immersive scene: never a crash, a hang or an unchecked read.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <span>

#include "plugins/immersive_assets/gltf_scene.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace orvale::plugins::immersive_assets;
  SceneLimits limits;
  limits.image_pixels = 1024 * 1024;
  limits.total_image_bytes = std::uint64_t{64} << 20;
  (void)decode_gltf_scene(std::as_bytes(std::span(data, size)),
                          std::filesystem::temp_directory_path() / "gltf_scene_fuzz", limits);
  return 0;
}
