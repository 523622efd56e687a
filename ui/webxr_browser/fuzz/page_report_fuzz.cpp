#include <QString>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "webxr_browser/page_messages.h"

// What a page reports through its bridge is the page's to choose: any text is a report or the
// reason it is dropped, never a crash; every report but "ready" carried a boolean.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const QString text =
      QString::fromUtf8(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
  const auto report = webxr::readPageReport(text);
  if (!report) {
    if (report.error().empty()) std::abort();
    return 0;
  }
  if (report->type == webxr::PageReportType::Ready && report->value) std::abort();
  if (text.toUtf8().size() > webxr::kMaxPageReportBytes) std::abort();
  return 0;
}
