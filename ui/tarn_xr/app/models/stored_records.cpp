/*
 * Parses one stored hotkey and rejects a key that names both codes or neither.
 */
#include "app/models/stored_records.h"

namespace tarn::app {

std::expected<HotkeyRecord, std::string> decode_hotkey(std::string_view text) {
  auto record = json::from_json<HotkeyRecord>(text);
  if (!record) return std::unexpected(record.error().text());
  // Equal flags mean both are set or both are missing.
  if (record->key.key_id.has_value() == record->key.usage_code.has_value()) {
    return std::unexpected(
        std::string("a hotkey's key holds exactly one of `keyId` and `usageCode`"));
  }
  return std::move(*record);
}

}  // namespace tarn::app
