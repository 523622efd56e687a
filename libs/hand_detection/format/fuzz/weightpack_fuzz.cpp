#include <cstddef>
#include <cstdint>
#include <vector>

#include "hand_detection/weightpack.h"

// Any bytes give a checked view or a description; every tensor of a view lies inside the input.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::span bytes(reinterpret_cast<const std::byte*>(data), size);
  auto pack = hand_detection::open_weightpack(bytes);
  if (!pack) return 0;
  for (const auto& t : pack->tensors()) {
    const auto span = pack->data(t);
    if (span.data() < bytes.data() || span.data() + span.size() > bytes.data() + bytes.size())
      __builtin_trap();
    if (pack->find(t.name) == nullptr) __builtin_trap();
  }
  return 0;
}
