#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "app/models/gpu_preferences.h"
#include "app/models/server_configs.h"
#include "app/models/stored_records.h"
#include "json_testing/round_trip_check.h"

// The records the preferences store keeps as JSON texts come from disk: each reads or gives an
// error, and what reads writes and reads back equal. A stored hotkey reads only with exactly one
// of its key's codes.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  json_testing::check_round_trip<tarn::app::ImmersiveAsset>(text);
  json_testing::check_round_trip<tarn::app::ImuFilterType>(text);
  json_testing::check_round_trip<tarn::app::NetworkProtocolConfig>(text);
  json_testing::check_round_trip<tarn::app::MouseEventHandlerConfig>(text);
  json_testing::check_round_trip<tarn::app::SupportedGpuBackends>(text);
  // The engine's start arguments carry the stored mouse sensitivity as a text that reads back.
  if (const auto mouse = json::from_json<tarn::app::MouseEventHandlerConfig>(text)) {
    const auto args = mouse->get_args();
    if (args.size() != 4 || std::strtod(args[1].c_str(), nullptr) != mouse->sensitivity)
      std::abort();
  }
  const auto hotkey = tarn::app::decode_hotkey(text);
  if (!hotkey) return 0;
  if (hotkey->key.key_id.has_value() == hotkey->key.usage_code.has_value()) std::abort();
  const auto again = tarn::app::decode_hotkey(json::to_json(*hotkey));
  if (!again || !(*again == *hotkey)) std::abort();
  return 0;
}
