#include "native_wire/codec.h"

namespace tarn::native::wire::detail {

DecodeError out_of_range(std::int64_t value, std::size_t count) {
  return {DecodeError::Kind::OutOfRange, "Invalid value: Not in inclusive range 0.." +
                                             std::to_string(count - 1) + ": " +
                                             std::to_string(value)};
}

DecodeError unknown_variant() {
  return {DecodeError::Kind::UnknownVariant, {}};
}

}  // namespace tarn::native::wire::detail
