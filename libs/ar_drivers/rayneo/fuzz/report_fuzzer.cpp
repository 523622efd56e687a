// Any report, of any length, is decoded or ignored without crashing; a sample's event and an
// information record's texts are always made.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <variant>

#include "rayneo/protocol.h"

using namespace ar_drivers::rayneo;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const auto report = decode_report(std::span(data, size));
  if (!report) return 0;
  if (size < kReportSize) std::abort();
  if (const auto* imu = std::get_if<ImuReport>(&*report)) {
    (void)imu_event(*imu, data[size - 1] % 2 != 0 ? RayNeoModel::GTMax : RayNeoModel::Unknown, 1);
  } else if (const auto* record = std::get_if<InformationRecord>(&*report)) {
    if (serial_number(*record).empty()) std::abort();
    (void)model_from_information(*record);
  }
  return 0;
}
