#pragma once

// Writing and reading any bridge type W: write<W>(writer, value, side) and read<W>(reader, side),
// where the value is held as held_by<Side, W>. Records write their fields in order with nothing
// around them, enumerations their i32 index, unions their i32 tag then the variant's fields,
// options a bool then the value, lists an i32 count then the items, pairs both values. The side
// writes and reads opaque handles (Side::write_handle, Side::read_handle) and is never asked to
// for a record, which holds none.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <tuple>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

#include "native_wire/bytes.h"
#include "native_wire/describe.h"

namespace tarn::native::wire {

// Records and unions need no handles: any side object serves.
struct NoHandles {};

namespace detail {
template <class T>
struct IsVector : std::false_type {};
template <class T>
struct IsVector<std::vector<T>> : std::true_type {};
template <class T>
struct IsVector<SharedList<T>> : std::true_type {};
template <class T>
struct IsOptional : std::false_type {};
template <class T>
struct IsOptional<std::optional<T>> : std::true_type {};
template <class T>
struct IsPair : std::false_type {};
template <class A, class B>
struct IsPair<std::pair<A, B>> : std::true_type {};
template <class T>
struct IsHandle : std::false_type {};
template <class Tag>
struct IsHandle<Handle<Tag>> : std::true_type {
  using tag = Tag;
};

template <class T>
struct Element;
template <class T>
struct Element<std::vector<T>> {
  using type = T;
};
template <class T>
struct Element<SharedList<T>> {
  using type = T;
};
template <class T>
struct Element<std::optional<T>> {
  using type = T;
};

template <class T>
inline constexpr bool always_false = false;

DecodeError out_of_range(std::int64_t value, std::size_t count);
DecodeError unknown_variant();
}  // namespace detail

template <class W, class Side>
void write(Writer& w, const held_by<Side, W>& value, Side& side);
template <class W, class Side>
Decoded<held_by<Side, W>> read(Reader& r, Side& side);

template <class W, class Side>
void write(Writer& w, const held_by<Side, W>& value, Side& side) {
  if constexpr (std::is_same_v<W, bool>) {
    w.boolean(value);
  } else if constexpr (std::is_same_v<W, std::uint8_t>) {
    w.u8(value);
  } else if constexpr (std::is_same_v<W, std::uint16_t>) {
    w.u16(value);
  } else if constexpr (std::is_same_v<W, std::int16_t>) {
    w.i16(value);
  } else if constexpr (std::is_same_v<W, std::uint32_t>) {
    w.u32(value);
  } else if constexpr (std::is_same_v<W, std::int32_t>) {
    w.i32(value);
  } else if constexpr (std::is_same_v<W, F32>) {
    w.f32(value);
  } else if constexpr (std::is_same_v<W, double>) {
    w.f64(value);
  } else if constexpr (std::is_same_v<W, std::string>) {
    w.string(value);
  } else if constexpr (std::is_same_v<W, Unit>) {
  } else if constexpr (std::is_same_v<W, StreamSink>) {
    w.string(std::to_string(value.port));
  } else if constexpr (detail::IsVector<W>::value) {
    w.count(value.size());
    for (const auto& item : value)
      write<typename detail::Element<W>::type>(w, item, side);
  } else if constexpr (detail::IsOptional<W>::value) {
    w.boolean(value.has_value());
    if (value) write<typename detail::Element<W>::type>(w, *value, side);
  } else if constexpr (detail::IsPair<W>::value) {
    write<typename W::first_type>(w, value.first, side);
    write<typename W::second_type>(w, value.second, side);
  } else if constexpr (detail::IsHandle<W>::value) {
    side.write_handle(w, value);
  } else if constexpr (Enumeration<W>) {
    w.i32(static_cast<std::int32_t>(value));
  } else if constexpr (Record<W>) {
    std::apply(
        [&](const auto&... f) {
          (write<typename std::decay_t<decltype(f)>::wire_type>(w, value.*(f.member), side), ...);
        },
        Describe<W>::fields);
  } else if constexpr (Union<W>) {
    const auto& variant = native::detail::as_variant(value);
    w.i32(static_cast<std::int32_t>(variant.index()));
    std::visit(
        [&](const auto& alternative) {
          using A = std::decay_t<decltype(alternative)>;
          std::apply(
              [&](const auto&... f) {
                (write<typename std::decay_t<decltype(f)>::wire_type>(w, alternative.*(f.member),
                                                                      side),
                 ...);
              },
              fields_of<A>());
        },
        variant);
  } else {
    static_assert(detail::always_false<W>, "no bridge form for this type");
  }
}

namespace detail {

// Reads the described fields into `out` in order; the first failure ends it.
template <class T, class Side, class Fields>
Decoded<void> read_fields(Reader& r, Side& side, T& out, const Fields& fields) {
  Decoded<void> result;
  std::apply(
      [&](const auto&... f) {
        (
            [&] {
              if (!result) return;
              using F = std::decay_t<decltype(f)>;
              auto value = read<typename F::wire_type>(r, side);
              if (!value) {
                result = std::unexpected(std::move(value.error()));
              } else {
                out.*(f.member) = std::move(*value);
              }
            }(),
            ...);
      },
      fields);
  return result;
}

template <class U, class Side, std::size_t... I>
Decoded<U> read_alternative(Reader& r, Side& side, std::size_t index, std::index_sequence<I...>) {
  using V = variant_of<U>;
  Decoded<U> result = std::unexpected(unknown_variant());
  (
      [&] {
        if (index != I) return;
        using A = std::variant_alternative_t<I, V>;
        A alternative{};
        if (auto read = read_fields(r, side, alternative, fields_of<A>()); !read) {
          result = std::unexpected(std::move(read.error()));
        } else {
          result = U(std::move(alternative));
        }
      }(),
      ...);
  return result;
}

}  // namespace detail

template <class W, class Side>
Decoded<held_by<Side, W>> read(Reader& r, Side& side) {
  using H = held_by<Side, W>;
  if constexpr (std::is_same_v<W, bool>) {
    return r.boolean();
  } else if constexpr (std::is_same_v<W, std::uint8_t>) {
    return r.u8();
  } else if constexpr (std::is_same_v<W, std::uint16_t>) {
    return r.u16();
  } else if constexpr (std::is_same_v<W, std::int16_t>) {
    return r.i16();
  } else if constexpr (std::is_same_v<W, std::uint32_t>) {
    return r.u32();
  } else if constexpr (std::is_same_v<W, std::int32_t>) {
    return r.i32();
  } else if constexpr (std::is_same_v<W, F32>) {
    return r.f32();
  } else if constexpr (std::is_same_v<W, double>) {
    return r.f64();
  } else if constexpr (std::is_same_v<W, std::string>) {
    return r.string();
  } else if constexpr (std::is_same_v<W, Unit>) {
    return Unit{};
  } else if constexpr (std::is_same_v<W, StreamSink>) {
    auto text = r.string();
    if (!text) return std::unexpected(text.error());
    StreamSink sink;
    try {
      std::size_t used = 0;
      sink.port = std::stoll(*text, &used);
      if (used != text->size()) throw std::invalid_argument("trailing text");
    } catch (const std::exception&) {
      return std::unexpected(DecodeError{DecodeError::Kind::OutOfRange,
                                         "a stream sink that is no port number: " + *text});
    }
    return sink;
  } else if constexpr (detail::IsVector<W>::value) {
    auto count = r.count();
    if (!count) return std::unexpected(count.error());
    std::vector<held_by<Side, typename detail::Element<W>::type>> items;
    items.reserve(*count);
    for (std::size_t i = 0; i < *count; ++i) {
      auto item = read<typename detail::Element<W>::type>(r, side);
      if (!item) return std::unexpected(std::move(item.error()));
      items.push_back(std::move(*item));
    }
    return H(std::move(items));
  } else if constexpr (detail::IsOptional<W>::value) {
    auto present = r.boolean();
    if (!present) return std::unexpected(present.error());
    if (!*present) return H();
    auto value = read<typename detail::Element<W>::type>(r, side);
    if (!value) return std::unexpected(std::move(value.error()));
    return H(std::move(*value));
  } else if constexpr (detail::IsPair<W>::value) {
    auto first = read<typename W::first_type>(r, side);
    if (!first) return std::unexpected(std::move(first.error()));
    auto second = read<typename W::second_type>(r, side);
    if (!second) return std::unexpected(std::move(second.error()));
    return H(std::move(*first), std::move(*second));
  } else if constexpr (detail::IsHandle<W>::value) {
    return side.template read_handle<typename detail::IsHandle<W>::tag>(r);
  } else if constexpr (Enumeration<W>) {
    auto index = r.i32();
    if (!index) return std::unexpected(index.error());
    constexpr std::size_t count = member_count<W>();
    if (*index < 0 || static_cast<std::size_t>(*index) >= count) {
      return std::unexpected(detail::out_of_range(*index, count));
    }
    return static_cast<W>(*index);
  } else if constexpr (Record<W>) {
    W record{};
    if (auto fields = detail::read_fields(r, side, record, Describe<W>::fields); !fields) {
      return std::unexpected(std::move(fields.error()));
    }
    return record;
  } else if constexpr (Union<W>) {
    auto tag = r.i32();
    if (!tag) return std::unexpected(tag.error());
    constexpr std::size_t count = std::variant_size_v<variant_of<W>>;
    if (*tag < 0 || static_cast<std::size_t>(*tag) >= count) {
      return std::unexpected(detail::unknown_variant());
    }
    return detail::read_alternative<W>(r, side, static_cast<std::size_t>(*tag),
                                       std::make_index_sequence<count>());
  } else {
    static_assert(detail::always_false<W>, "no bridge form for this type");
  }
}

// The bytes of one value (records and unions; no handles).
template <class W>
std::vector<std::uint8_t> encode(const held_by<NoHandles, W>& value) {
  VectorBuffer buffer;
  Writer writer(buffer);
  NoHandles side;
  write<W>(writer, value, side);
  return buffer.take();
}

// One whole value from the bytes; bytes left after it fail the reading.
template <class W>
Decoded<held_by<NoHandles, W>> decode(std::span<const std::uint8_t> bytes) {
  Reader reader(bytes);
  NoHandles side;
  auto value = read<W>(reader, side);
  if (!value) return value;
  if (auto end = reader.finish(); !end) return std::unexpected(end.error());
  return value;
}

template <class Side, class Wires>
struct HeldAll;
template <class Side, class... W>
struct HeldAll<Side, std::tuple<W...>> {
  using type = std::tuple<held_by<Side, W>...>;
};
// The values of the bridge types listed in the tuple Wires, as a side holds them.
template <class Side, class Wires>
using held_all = typename HeldAll<Side, Wires>::type;

// The values of the types in Wires one after the other, all the bytes used; the first failure
// ends the reading.
template <class Wires, class Side>
Decoded<held_all<Side, Wires>> decode_all(std::span<const std::uint8_t> bytes, Side& side) {
  Reader reader(bytes);
  std::optional<DecodeError> failure;
  auto read_one = [&]<class W>(std::type_identity<W>) {
    using Held = held_by<Side, W>;
    if (failure) return std::optional<Held>();
    auto value = read<W>(reader, side);
    if (!value) {
      failure = std::move(value.error());
      return std::optional<Held>();
    }
    return std::optional<Held>(std::move(*value));
  };
  auto values = [&]<class... W>(std::tuple<W...>*) {
    // Braced initialisation reads the values left to right.
    return std::tuple<std::optional<held_by<Side, W>>...>{read_one(std::type_identity<W>{})...};
  }(static_cast<Wires*>(nullptr));
  if (!failure) {
    if (auto end = reader.finish(); !end) failure = end.error();
  }
  if (failure) return std::unexpected(std::move(*failure));
  return std::apply([](auto&... value) { return held_all<Side, Wires>{std::move(*value)...}; },
                    values);
}

}  // namespace tarn::native::wire
