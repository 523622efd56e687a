#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "ar_driver_utils/ar_device_type.h"
#include "ar_driver_utils/glasses_config.h"
#include "json_testing/round_trip_check.h"

// `--ar-device-type` and `--glasses-config` come from the command line: any text gives a value or
// none, and a device kind reads back from its own JSON form.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  if (const auto kind = ar_driver_utils::parse_ar_device_type(text)) {
    if (ar_driver_utils::parse_ar_device_type(json::to_json(*kind)) != kind) std::abort();
  }
  json_testing::check_round_trip<ar_driver_utils::GlassesConfig>(text);
  return 0;
}
