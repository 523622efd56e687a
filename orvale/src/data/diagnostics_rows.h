#pragma once

// What a diagnostics overlay lists, and the text of each of its rows, read from the engine's
// diagnostics store.

#include <cstdint>
#include <string>
#include <vector>

#include "engine/diagnostics.h"

namespace orvale::data {

struct DiagnosticsRow {
  std::string label;
  std::string value;
};

enum class DiagnosticStatistic : std::uint8_t { Latest, Average, Smoothed };

struct DiagnosticsOverlayEntry {
  std::string path;  // also the row's label
  std::uint32_t precision;
  DiagnosticStatistic statistic;
};

struct DiagnosticsOverlayDescription {
  std::string title;
  std::vector<DiagnosticsOverlayEntry> entries;
};

// "Diagnostics": frame rate, frame time, process and system CPU and memory, entity count.
DiagnosticsOverlayDescription system_info_overlay();

// The value column: "Missing" without a series; the statistic with `precision` decimals and the
// series' suffix; "No sample" and the suffix while the series is empty.
std::string diagnostic_value_text(const engine::DiagnosticsStore& store,
                                  const DiagnosticsOverlayEntry& entry);

}  // namespace orvale::data
