// The driver's configuration file from outside: any bytes load or fail with a text, and what
// loads is written and read back to the same configuration.

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "vrto3d/config_file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  auto content =
      vrto3d::parse_config_object(std::string_view(reinterpret_cast<const char*>(data), size));
  if (!content) return 0;
  // Every object is written back whole, unknown members too.
  if (!vrto3d::parse_config_object(vrto3d::config_file_text(vrto3d::reorder_fill_json(*content))))
    __builtin_trap();
  auto config = vrto3d::config_from_json(&*content);
  if (!config) return 0;
  const std::string saved = vrto3d::config_file_text(vrto3d::to_json(*config));
  auto again = vrto3d::parse_config_object(saved);
  if (!again) __builtin_trap();
  auto reread = vrto3d::config_from_json(&*again);
  if (!reread || !(*reread == *config)) __builtin_trap();
  return 0;
}
