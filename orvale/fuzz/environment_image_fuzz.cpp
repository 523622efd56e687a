// OpenEXR and Radiance bytes read as an environment image (the first byte picks the format).

#include <cstddef>
#include <cstdint>
#include <span>

#include "plugins/immersive_assets/environment_image.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace orvale::plugins::immersive_assets;
  if (size == 0) return 0;
  const auto format =
      data[0] % 2 == 0 ? EnvironmentFormat::open_exr : EnvironmentFormat::radiance_hdr;
  (void)decode_environment_image(std::as_bytes(std::span(data + 1, size - 1)), format);
  return 0;
}
