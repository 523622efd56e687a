#include <cstddef>
#include <cstdint>
#include <string_view>

#include "common_kvo/glass_state.h"
#include "common_kvo/orvale_display_setup.h"
#include "json_testing/round_trip_check.h"

// Saved display set-ups and the per-glasses state come from disk and from the UI host.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  json_testing::check_round_trip<common_kvo::OrvaleDisplaySetup>(text);
  json_testing::check_round_trip<common_kvo::GlassStatePersistent>(text);
  return 0;
}
