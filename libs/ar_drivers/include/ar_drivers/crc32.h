#pragma once

// The standard reflected CRC-32 (polynomial 0xEDB88320, initial value 0xFFFFFFFF, final
// complement), as zlib and Ethernet compute it. The XREAL Air and Nreal Light packets carry it.

#include <cstdint>
#include <span>

namespace ar_drivers {

std::uint32_t crc32(std::span<const std::uint8_t> bytes);

}  // namespace ar_drivers
