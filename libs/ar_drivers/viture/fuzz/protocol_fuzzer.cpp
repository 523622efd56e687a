// Arbitrary bytes as every packet the glasses can send: framed IMU packets through one stream
// decoder, short packets with their serial and orientation readings.

#include <cstddef>
#include <cstdint>
#include <span>

#include "viture/protocol.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace ar_drivers::viture;
  const std::span<const std::uint8_t> input(data, size);
  ImuStreamDecoder decoder;
  for (std::size_t at = 0; at < input.size(); at += kReportSize) {
    const auto read = input.subspan(at, std::min(kReportSize, input.size() - at));
    if (const auto payload = framed_payload(read)) (void)decoder.decode(*payload);
    if (const auto packet = parse_short_packet(read)) {
      (void)serial_from_reply(*packet);
      (void)orientation_from_report(*packet);
    }
  }
  (void)crc16_xmodem(input);
  return 0;
}
