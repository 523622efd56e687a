// Steam's KeyValues text from outside: any bytes give pairs or an error, never a crash.

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "vrto3d/key_values.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const auto document =
      vrto3d::parse_key_values(std::string_view(reinterpret_cast<const char*>(data), size));
  if (!document) (void)vrto3d::to_string(document.error());
  return 0;
}
