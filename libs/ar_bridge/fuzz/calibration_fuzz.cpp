/*
 * Hands each fuzzer input, viewed as text without a copy, to the JSON round-trip check for
 * CalibrationData.
 */
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "ar_bridge/calibration_store.h"
#include "json_testing/round_trip_check.h"

// Calibration files come from disk.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  json_testing::check_round_trip<ar_bridge::CalibrationData>(
      std::string_view(reinterpret_cast<const char*>(data), size));
  return 0;
}
