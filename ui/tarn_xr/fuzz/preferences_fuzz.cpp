#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "app/services/preferences_store.h"

// Any bytes in the preferences file give values or a reason, never a crash, a leak or a hang;
// values that read are saved as a text that reads back to the same values and saves the same.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const auto values = tarn::app::read_preferences(bytes);
  if (!values) {
    if (values.error().empty()) __builtin_trap();
    return 0;
  }
  const std::string saved = tarn::app::preferences_text(*values);
  const auto again = tarn::app::read_preferences(saved);
  if (!again || *again != *values || tarn::app::preferences_text(*again) != saved) __builtin_trap();
  return 0;
}
