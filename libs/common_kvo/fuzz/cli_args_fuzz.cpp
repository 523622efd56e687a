#include <cstddef>
#include <cstdint>
#include <string_view>

#include "common_kvo/cli_args.h"
#include "json_testing/round_trip_check.h"

// Any start-up text gives a record or an error, never a crash, a leak or a hang.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  json_testing::check_round_trip<common_kvo::CliArgs>(
      std::string_view(reinterpret_cast<const char*>(data), size));
  return 0;
}
