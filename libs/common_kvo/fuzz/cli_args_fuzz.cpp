#include <cstddef>
#include <cstdint>
#include <string_view>

#include "common_kvo/cli_args.h"

// Any start-up text gives a record or an error, never a crash, a leak or a hang; a record that
// reads writes and reads back equal.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  if (auto args = json::from_json<common_kvo::CliArgs>(text)) {
    auto again = json::from_json<common_kvo::CliArgs>(json::to_json(*args, json::Layout::Pretty));
    if (!again || !(*again == *args)) __builtin_trap();
    (void)json::debug_text(*args);
  }
  return 0;
}
