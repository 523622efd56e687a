// The API's answers from outside: any bytes read as an asset and as search results or fail with a
// text, and what is read is written and read back to the same object.

#include <cstddef>
#include <cstdint>

#include "polyheaven_client/asset.h"
#include "polyheaven_client/search_results.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using Json = nlohmann::ordered_json;
  const Json object = Json::parse(data, data + size, nullptr, false);
  if (object.is_discarded() || !object.is_object()) return 0;
  if (auto asset = tarn::polyhaven::Asset::from_json(object, QStringLiteral("fallback"))) {
    const Json written = (*asset)->to_json();
    auto again = tarn::polyhaven::Asset::from_json(written, (*asset)->id);
    if (!again || (*again)->to_json() != written) __builtin_trap();
  }
  if (auto results = tarn::polyhaven::SearchResults::from_json(object)) {
    const Json written = results->to_json();
    auto again = tarn::polyhaven::SearchResults::from_json(written);
    if (!again || again->to_json() != written) __builtin_trap();
  }
  return 0;
}
