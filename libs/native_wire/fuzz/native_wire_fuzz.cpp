#include <cstddef>
#include <cstdint>
#include <span>
#include <tuple>
#include <utility>
#include <vector>

#include "native_wire/codec.h"
#include "native_wire/functions.h"

// The first byte picks a function of the table and a direction (low bit 0: its arguments as the
// library reads them, 1: its result or stream item as the UI reads it); the rest is the payload.
// Any payload gives a value or an error, never a crash, a leak or a hang; a value that reads
// writes bytes that read and write back the same.

namespace {

namespace native = tarn::native;
namespace wire = tarn::native::wire;

// A handle kept as the numbers it crossed as: the UI sends a pointer, the library a pointer and
// the size of its object.
struct Numbered {
  std::uint64_t pointer = 0;
  std::int32_t size = 0;
};

template <bool FromLibrary>
struct NumberedSide {
  template <class Tag>
  using handle = Numbered;

  void write_handle(wire::Writer& w, const Numbered& value) {
    w.u64(value.pointer);
    if (FromLibrary) w.i32(value.size);
  }

  template <class Tag>
  wire::Decoded<Numbered> read_handle(wire::Reader& r) {
    auto pointer = r.u64();
    if (!pointer) return std::unexpected(pointer.error());
    Numbered value{.pointer = *pointer};
    if (FromLibrary) {
      auto size = r.i32();
      if (!size) return std::unexpected(size.error());
      value.size = *size;
    }
    return value;
  }
};

template <class Side, class Wires>
std::vector<std::uint8_t> write_all(const wire::held_all<Side, Wires>& values) {
  wire::VectorBuffer buffer;
  wire::Writer writer(buffer);
  Side side;
  [&]<class... W>(std::tuple<W...>*) {
    std::apply([&](const auto&... value) { (wire::write<W>(writer, value, side), ...); }, values);
  }(static_cast<Wires*>(nullptr));
  if (writer.failure()) __builtin_trap();
  return buffer.take();
}

template <class Side, class Wires>
void check(std::span<const std::uint8_t> payload) {
  Side side;
  const auto first = wire::decode_all<Wires>(payload, side);
  if (!first) return;
  const auto bytes = write_all<Side, Wires>(*first);
  const auto again = wire::decode_all<Wires>(bytes, side);
  if (!again || write_all<Side, Wires>(*again) != bytes) __builtin_trap();
}

template <class Fn>
void check_function(bool result, std::span<const std::uint8_t> payload) {
  if (result) {
    check<NumberedSide<true>, std::tuple<typename Fn::result>>(payload);
  } else {
    check<NumberedSide<false>, typename Fn::arguments>(payload);
  }
}

template <std::size_t... I>
void check_one_of(std::size_t index, bool result, std::span<const std::uint8_t> payload,
                  std::index_sequence<I...>) {
  ((index == I ? check_function<std::tuple_element_t<I, native::fn::All>>(result, payload)
               : void()),
   ...);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  constexpr std::size_t count = std::tuple_size_v<native::fn::All>;
  const std::span<const std::uint8_t> payload(data + 1, size - 1);
  check_one_of((data[0] >> 1) % count, (data[0] & 1) != 0, payload,
               std::make_index_sequence<count>());
  return 0;
}
