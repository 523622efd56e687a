#include <cstddef>
#include <cstdint>
#include <optional>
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

template <class Side, class... W>
using Held = std::tuple<native::held_by<Side, W>...>;

// The values in order, all the bytes used; none when any fails.
template <class Side, class... W>
std::optional<Held<Side, W...>> read_all(std::span<const std::uint8_t> bytes) {
  wire::Reader reader(bytes);
  Side side;
  bool failed = false;
  auto read_one = [&]<class V>(std::type_identity<V>) {
    using Value = native::held_by<Side, V>;
    if (failed) return Value{};
    auto value = wire::read<V>(reader, side);
    if (!value) {
      failed = true;
      return Value{};
    }
    return std::move(*value);
  };
  // Braced initialisation reads left to right.
  Held<Side, W...> values{read_one(std::type_identity<W>{})...};
  if (failed || !reader.finish()) return std::nullopt;
  return values;
}

template <class Side, class... W>
std::vector<std::uint8_t> write_all(const Held<Side, W...>& values) {
  wire::VectorBuffer buffer;
  wire::Writer writer(buffer);
  Side side;
  std::apply([&](const auto&... value) { (wire::write<W>(writer, value, side), ...); }, values);
  if (writer.failure()) __builtin_trap();
  return buffer.take();
}

template <class Side, class... W>
void check(std::span<const std::uint8_t> payload, std::tuple<W...>*) {
  const auto first = read_all<Side, W...>(payload);
  if (!first) return;
  const auto bytes = write_all<Side, W...>(*first);
  const auto again = read_all<Side, W...>(bytes);
  if (!again || write_all<Side, W...>(*again) != bytes) __builtin_trap();
}

template <class Fn>
void check_function(bool result, std::span<const std::uint8_t> payload) {
  if (result) {
    check<NumberedSide<true>>(payload, static_cast<std::tuple<typename Fn::result>*>(nullptr));
  } else {
    check<NumberedSide<false>>(payload, static_cast<typename Fn::arguments*>(nullptr));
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
