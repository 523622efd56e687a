#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "webxr_browser/browser_storage.h"
#include "webxr_browser/history_entry.h"
#include "webxr_browser/play_mode_bindings.h"
#include "webxr_browser/session_settings.h"

namespace {

// A stored text that reads is written out in a form that reads back and writes the same.
template <class Read, class Write>
void check_stable(std::string_view text, Read read, Write write) {
  const auto value = read(text);
  if (!value) return;
  const std::string written = write(*value);
  const auto again = read(written);
  if (!again || write(*again) != written) std::abort();
}

// A visit recorded over a stored history comes first, once, and the list keeps its bound.
void check_visit(std::string_view text) {
  const auto entries = webxr::WebxrHistoryEntry::listFromJsonString(text);
  if (!entries || entries->isEmpty()) return;
  const webxr::WebxrHistoryEntry visit = entries->last();
  const auto recorded = webxr::withVisit(*entries, visit);
  if (recorded.isEmpty() || !(recorded.first() == visit) ||
      recorded.size() > webxr::WebxrBrowserStorage::kMaxHistoryEntries)
    std::abort();
  const QString address = webxr::WebxrHistoryEntry::normalizeUrl(visit.url);
  for (qsizetype i = 1; i < recorded.size(); ++i)
    if (webxr::WebxrHistoryEntry::normalizeUrl(recorded[i].url) == address) std::abort();
}

}  // namespace

// The browser's history, play-mode bindings and session settings are texts in the preferences
// file: any text reads or gives an error, never a crash, and what reads is written stably.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  check_stable(text, &webxr::WebxrHistoryEntry::listFromJsonString,
               &webxr::WebxrHistoryEntry::listToJsonString);
  check_visit(text);
  check_stable(text, &webxr::WebxrPlayModeBindings::fromJsonString,
               [](const webxr::WebxrPlayModeBindings& bindings) {
                 (void)bindings.toBridgeJson();
                 return bindings.toJsonString();
               });
  check_stable(text, &webxr::WebxrSessionSettings::fromJsonString,
               [](const webxr::WebxrSessionSettings& settings) {
                 (void)settings.clampedFov();
                 (void)settings.clampedPassthroughFov();
                 return settings.toJsonString();
               });
  return 0;
}
