// Device names become file names, and settings files come from disk: neither may break the
// key's promises or a record's round trip.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "json_testing/round_trip_check.h"
#include "persistent_resources/engine_settings.h"
#include "persistent_resources/file_key.h"

namespace {

void check_key(std::string_view text) {
  const std::string key = persistent_resources::calibration_key(text);
  if (persistent_resources::find_utf8_error(key)) std::abort();
  for (const char c : key) {
    const auto byte = static_cast<unsigned char>(c);
    if (c == '/' || c == '\\' || byte < 0x20 || byte == 0x7F) std::abort();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  check_key(text);
  json_testing::check_round_trip<persistent_resources::AppSettings>(text);
  json_testing::check_round_trip<persistent_resources::HandTrackingSettings>(text);
  json_testing::check_round_trip<persistent_resources::InputController>(text);
  json_testing::check_round_trip<persistent_resources::GlobalHotKeys>(text);
  json_testing::check_round_trip<persistent_resources::ImmersiveScenePersistent>(text);
  return 0;
}
