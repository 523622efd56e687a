// Any report goes through every reply and sample decoder of both dialects, and any text through
// the configuration reader: nothing reads outside the report, and a reply's payload lies inside
// the packet area of the report it came from.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <string_view>

#include "xreal_air/imu_config.h"
#include "xreal_air/protocol.h"

using namespace ar_drivers::xreal_air;

namespace {

void require_inside(std::span<const std::uint8_t> part, std::span<const std::uint8_t> report) {
  if (part.empty()) return;
  const bool inside = part.data() >= report.data() &&
                      part.data() + part.size() <= report.data() + report.size() &&
                      part.data() + part.size() <= report.data() + kPacketSize;
  if (!inside) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::span<const std::uint8_t> report(data, size);
  if (const auto payload = imu_reply_payload(report)) require_inside(*payload, report);
  if (const auto reply = mcu_reply(report)) require_inside(reply->payload, report);
  (void)config_length(report);
  for (const auto model : {XrealAirModel::Air, XrealAirModel::XbxA01Plus}) {
    (void)display_mode_from_reply(model, report);
  }
  (void)decode_sample(report, {});
  (void)serial_from_reply(report, 0x0424);
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  if (const auto config = read_config_biases(text)) {
    if (config->section != BiasSection::Found && config->biases != ImuBiases{}) std::abort();
  }
  return 0;
}
