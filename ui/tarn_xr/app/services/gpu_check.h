#pragma once

// The engine's GPU check: "<engine> --check-gpu" run to its end, and what its report says.

#include <QObject>
#include <QString>

#include <chrono>
#include <cstdint>
#include <expected>
#include <functional>
#include <optional>

#include "app/models/gpu_preferences.h"

namespace tarn::app {

// A check that ran to an exit code.
struct GpuCheckRun {
  int exit_code = 0;
  QString standard_output;
  QString standard_error;
};

// The error says why no exit code came: a failed start, a signal, or `limit` passing (the
// check is then killed). `done` runs once, on `owner`'s thread, while `owner` lives.
using GpuCheckDone = std::function<void(std::expected<GpuCheckRun, QString>)>;
void run_gpu_check(const QString& program, std::chrono::milliseconds limit, QObject* owner,
                   GpuCheckDone done);

struct GpuReport {
  std::int64_t vulkan_adapters = 0;
  std::int64_t dx12_adapters = 0;
};

// The report of a check, or none with the text to log after "Failed to check gpu backend: "
// (empty: nothing to log, as after an exit code other than 0).
std::expected<GpuReport, QString> read_gpu_check(const std::expected<GpuCheckRun, QString>& run);

// None when the check found no adapter at all.
std::optional<SupportedGpuBackends> supported_backends(const GpuReport& report);

}  // namespace tarn::app
