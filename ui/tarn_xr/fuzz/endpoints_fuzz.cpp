#include <QString>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "app/services/endpoints.h"

namespace {

tarn::app::Endpoints marked() {
  tarn::app::Endpoints endpoints;
  endpoints.update_public_key = QStringLiteral("built-in key");
  return endpoints;
}

}  // namespace

// "endpoints.json" is the user's file: any text gives entries over the table and problems to log,
// never a crash. Where the file may not name the update key it stays; where it may, nothing but
// the key differs.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  tarn::app::Endpoints kept = marked();
  const auto kept_problems = kept.override_with(text, false);
  if (kept.update_public_key != marked().update_public_key) std::abort();
  tarn::app::Endpoints taken = marked();
  const auto taken_problems = taken.override_with(text, true);
  taken.update_public_key = kept.update_public_key;
  if (taken_problems.size() > kept_problems.size()) std::abort();
  if (taken.feed_host != kept.feed_host || taken.web_site != kept.web_site ||
      taken.extra_ca_file != kept.extra_ca_file || taken.analytics_key != kept.analytics_key)
    std::abort();
  for (const QString& problem : kept_problems)
    if (problem.isEmpty()) std::abort();
  return 0;
}
