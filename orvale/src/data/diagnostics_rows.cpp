#include "data/diagnostics_rows.h"

#include <fmt/core.h>

namespace orvale::data {

DiagnosticsOverlayDescription system_info_overlay() {
  using enum DiagnosticStatistic;
  return {"Diagnostics",
          {{"fps", 1, Smoothed},
           {"frame_time", 1, Smoothed},
           {"process/cpu_usage", 1, Smoothed},
           {"process/mem_usage", 1, Smoothed},
           {"system/cpu_usage", 1, Smoothed},
           {"system/mem_usage", 1, Smoothed},
           {"entity_count", 0, Latest}}};
}

std::string diagnostic_value_text(const engine::DiagnosticsStore& store,
                                  const DiagnosticsOverlayEntry& entry) {
  const engine::Diagnostic* series = store.get(entry.path);
  if (series == nullptr) return "Missing";
  const std::optional<double> figure =
      entry.statistic == DiagnosticStatistic::Latest    ? series->value()
      : entry.statistic == DiagnosticStatistic::Average ? series->average()
                                                        : series->smoothed();
  if (!figure) return "No sample" + series->suffix();
  return fmt::format("{:.{}f}{}", *figure, entry.precision, series->suffix());
}

}  // namespace orvale::data
