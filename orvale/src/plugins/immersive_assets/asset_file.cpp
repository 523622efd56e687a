/*
 * Passes the bytes of a small-file read through and turns its typed error into text that can be
 * shown.
 */
#include "plugins/immersive_assets/asset_file.h"

#include <fmt/format.h>

#include "platform/os_error.h"
#include "platform/small_file.h"

namespace orvale::plugins::immersive_assets {

std::expected<std::string, std::string> read_asset_file(const std::filesystem::path& file,
                                                        std::size_t largest) {
  auto bytes = platform::read_small_file(file, largest);
  if (bytes) return std::move(*bytes);
  switch (bytes.error().kind) {
    case platform::SmallFileError::Kind::NotARegularFile:
      return std::unexpected("not a regular file");
    case platform::SmallFileError::Kind::TooLarge:
      return std::unexpected(fmt::format("larger than {} bytes", largest));
    case platform::SmallFileError::Kind::Os:
      // Leaves the switch for the system's own message below, which also gives the function a
      // return after the switch.
      break;
  }
  return std::unexpected(platform::os_error_text(bytes.error().os_error));
}

}  // namespace orvale::plugins::immersive_assets
