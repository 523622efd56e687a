#include <cstddef>
#include <cstdint>
#include <string_view>

#include "../tests/test_types.h"

// Random bytes must give a value or an error, never a crash, a leak or a hang; what reads must
// write and read back equal.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  if (auto doc = json::from_json<sample::Document>(text)) {
    auto again = json::from_json<sample::Document>(json::to_json(*doc, json::Layout::Pretty));
    if (!again || !(*again == *doc)) __builtin_trap();
    (void)json::debug_text(*doc);
  }
  (void)json::from_json<sample::Message>(text);
  json::Reader reader(text);
  if (reader.skip_value()) (void)reader.finish();
  return 0;
}
