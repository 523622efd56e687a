#include <QString>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "app/services/gpu_check.h"

// The engine's "--check-gpu" output is read as the report: any output gives one or a text to
// log, never a crash; a report with an adapter gives the backends it names.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const QString output =
      QString::fromUtf8(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
  const auto report = tarn::app::read_gpu_check(tarn::app::GpuCheckRun{0, output, {}});
  if (!report) {
    if (report.error().isEmpty()) std::abort();
    return 0;
  }
  const auto backends = tarn::app::supported_backends(*report);
  const bool any = report->vulkan_adapters != 0 || report->dx12_adapters != 0;
  if (backends.has_value() != any) std::abort();
  if (backends && (backends->vulkan != (report->vulkan_adapters > 0) ||
                   backends->dx12 != (report->dx12_adapters > 0)))
    std::abort();
  return 0;
}
