// Any sequence of 64-byte reports goes through the decoder: it never crashes and one report never
// gives more than a sample, eight keys and a proximity change.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <deque>
#include <span>

#include "rokid/protocol.h"

using namespace ar_drivers::rokid;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  ReportDecoder decoder;
  std::deque<ar_drivers::GlassesEvent> events;
  for (std::size_t at = 0; at + kReportSize <= size; at += kReportSize) {
    events.clear();
    decoder.decode(std::span(data + at, kReportSize).first<kReportSize>(), events);
    if (events.size() > 10) std::abort();
  }
  return 0;
}
