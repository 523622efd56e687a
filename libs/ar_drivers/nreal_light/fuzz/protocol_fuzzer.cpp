// Any bytes go through the frame decoder, the report table, the configuration reader and the
// sample decoder: a decoded frame's data lies inside the frame, a frame that fits encodes and
// decodes back to itself, and a configuration piece never runs past its reply.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>

#include "nreal_light/protocol.h"

using namespace ar_drivers::nreal_light;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::span<const std::uint8_t> bytes(data, size);
  if (const auto packet = decode_nreal_packet(bytes)) {
    if (packet->data.size() >= size) std::abort();
    (void)report_event(*packet);
    const bool plain = std::ranges::find(packet->data, ':') == packet->data.end() &&
                       std::ranges::find(packet->data, 0x03) == packet->data.end() &&
                       packet->category != ':' && packet->category != 0x03 &&
                       packet->command != ':' && packet->command != 0x03;
    if (const auto frame = encode_nreal_packet(packet->category, packet->command, packet->data);
        frame && plain && decode_nreal_packet(*frame) != packet) {
      std::abort();
    }
  }
  if (const auto piece = config_piece(bytes); piece && *piece) {
    if ((*piece)->data() + (*piece)->size() > data + size) std::abort();
  }
  (void)config_in_blob(bytes);
  (void)decode_sample(bytes, {});
  (void)display_mode_from_data(bytes);
  return 0;
}
