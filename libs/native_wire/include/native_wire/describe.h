#pragma once

// One description per bridge record, union and enumeration drives its byte codec, its text form
// and its hash:
//
//   template <> struct Describe<ArDevice> {
//     static constexpr std::string_view name = "ArDevice";
//     static constexpr auto fields = std::tuple{field("id", &ArDevice::id), ...};
//   };
//
// A field's bridge type is its C++ type unless given: field<wire::F32>("rotation", &T::rotation)
// holds a double that crosses as four bytes. A union derives from std::variant and lists
// `variants` (its names, tag = position); a variant with data describes its own `fields`, an
// empty struct is a variant without data. An enumeration lists its `members` in index order.

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

#include "native_wire/shared_list.h"

namespace tarn::native {

template <class T>
struct Describe;

namespace wire {
// A real held in double precision that crosses as an IEEE single.
struct F32 {};
// An opaque native object in a function's signature; each side holds it its own way.
template <class Tag>
struct Handle {};
// The port a stream's items are posted to; crosses as its number in decimal text.
struct StreamSink {
  std::int64_t port = 0;
  friend bool operator==(const StreamSink&, const StreamSink&) = default;
};
// The result of a function that returns nothing.
struct Unit {
  friend bool operator==(const Unit&, const Unit&) = default;
};
}  // namespace wire

// The C++ type that holds a value of bridge type W on a side; handles are the side's own
// (Side::template handle<Tag>), so records, which hold none, use Side = void.
template <class Side, class W>
struct HeldBy {
  using type = W;
};
template <class Side>
struct HeldBy<Side, wire::F32> {
  using type = double;
};
template <class Side, class W>
struct HeldBy<Side, std::vector<W>> {
  using type = std::vector<typename HeldBy<Side, W>::type>;
};
template <class Side, class W>
struct HeldBy<Side, SharedList<W>> {
  using type = SharedList<typename HeldBy<Side, W>::type>;
};
template <class Side, class W>
struct HeldBy<Side, std::optional<W>> {
  using type = std::optional<typename HeldBy<Side, W>::type>;
};
template <class Side, class A, class B>
struct HeldBy<Side, std::pair<A, B>> {
  using type = std::pair<typename HeldBy<Side, A>::type, typename HeldBy<Side, B>::type>;
};
template <class Side, class Tag>
struct HeldBy<Side, wire::Handle<Tag>> {
  using type = typename Side::template handle<Tag>;
};
template <class Side, class W>
using held_by = typename HeldBy<Side, W>::type;

template <class Class, class Wire, class Member>
struct Field {
  using wire_type = Wire;
  std::string_view name;
  Member Class::*member;
};

template <class Wire = void, class Class, class Member>
constexpr auto field(std::string_view name, Member Class::*member) {
  using W = std::conditional_t<std::is_void_v<Wire>, Member, Wire>;
  static_assert(std::is_same_v<Member, held_by<void, W>>, "the member cannot hold that type");
  return Field<Class, W, Member>{name, member};
}

// The description of a variant with one unnamed value, printed as "field0":
//   template <> struct Describe<Alt> : Newtype<&Alt::member> {};
template <auto Member, class Wire = void>
struct Newtype {
  static constexpr auto fields = std::tuple{field<Wire>("field0", Member)};
};

namespace detail {
template <class... Ts>
std::variant<Ts...>& as_variant(std::variant<Ts...>& v) {
  return v;
}
template <class... Ts>
const std::variant<Ts...>& as_variant(const std::variant<Ts...>& v) {
  return v;
}
}  // namespace detail

template <class T>
concept Union = requires(T& t) {
  detail::as_variant(t);
  Describe<T>::name;
  Describe<T>::variants;
};

template <class T>
concept Record = requires {
  Describe<T>::name;
  Describe<T>::fields;
}
&&!Union<T>;

template <class T>
concept Enumeration = std::is_enum_v<T> && requires {
  Describe<T>::members;
};

// A variant of a union: its fields, or none for an empty struct.
template <class T>
constexpr auto fields_of() {
  if constexpr (requires { Describe<T>::fields; }) {
    return Describe<T>::fields;
  } else {
    static_assert(std::is_empty_v<T>, "a variant with data needs a Describe with fields");
    return std::tuple{};
  }
}

template <class T>
using variant_of = std::remove_cvref_t<decltype(detail::as_variant(std::declval<T&>()))>;

template <class T>
constexpr std::size_t member_count() {
  return Describe<T>::members.size();
}

}  // namespace tarn::native
