#pragma once

// For fuzzers: any text gives a record or an error; a record that reads writes in both layouts
// and reads back equal. A broken promise aborts, which the fuzzer reports.

#include <cstdlib>
#include <string_view>

#include "json/json.h"

namespace json_testing {

template <class R>
void check_round_trip(std::string_view text) {
  const auto value = json::from_json<R>(text);
  if (!value) return;
  for (auto layout : {json::Layout::Compact, json::Layout::Pretty}) {
    const auto again = json::from_json<R>(json::to_json(*value, layout));
    if (!again || !(*again == *value)) std::abort();
  }
  (void)json::debug_text(*value);
}

}  // namespace json_testing
