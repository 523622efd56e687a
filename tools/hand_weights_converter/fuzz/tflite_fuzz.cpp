#include <cstddef>
#include <cstdint>
#include <span>

#include "tflite_model.h"

// Any bytes give a model or a description; every constant lies inside the input and reads as
// many values as its shape has elements.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::span bytes(reinterpret_cast<const std::byte*>(data), size);
  auto model = hand_weights::read_tflite(bytes);
  if (!model) return 0;
  for (std::size_t i = 0; i < model->tensors.size(); ++i) {
    const auto& t = model->tensors[i];
    if (!t.data.empty() &&
        (t.data.data() < bytes.data() || t.data.data() + t.data.size() > bytes.data() + size))
      __builtin_trap();
    (void)hand_weights::constant_values(*model, static_cast<std::int32_t>(i));
  }
  return 0;
}
