#pragma once

// One description per record or enumeration drives its JSON reader, its JSON writer and its
// debug text. A record is described by specialising json::Describe:
//
//   template <> struct json::Describe<Properties> {
//     static constexpr std::string_view name = "Properties";
//     static constexpr auto fields = std::tuple{
//         json::field("enabled", &Properties::enabled),
//         json::field("radius", &Properties::radius, 0.015f)};  // a default when missing
//   };
//
// An enumeration without data is an `enum class` with consecutive values from 0 and
//   static constexpr std::array<std::string_view, N> variants = {"A", "B", ...};
// An enumeration with data is (or derives from) a std::variant whose alternatives are structs in
// the order of `variants`. An empty alternative is a unit variant; any other alternative has its
// own description with a `shape` (Struct, Tuple or Newtype) and `fields`, where tuple and newtype
// fields are json::element(&Alt::member).

#include <cstddef>
#include <optional>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <utility>
#include <variant>

namespace json {

template <class T>
struct Describe;

enum class Shape {
  Struct,   // named members: an object, or an array of the values
  Tuple,    // unnamed values: an array
  Newtype,  // one unnamed value: the value itself
  Unit,     // no data: the variant's name
};

struct NoDefault {};

template <class Class, class Member, class Default>
struct Field {
  using class_type = Class;
  using member_type = Member;
  static constexpr bool has_default = !std::is_same_v<Default, NoDefault>;

  std::string_view name;
  Member Class::*member;
  Default fallback;

  Member default_value() const {
    if constexpr (std::is_invocable_v<const Default&>) {
      return fallback();
    } else {
      return Member(fallback);
    }
  }
};

// A named member, required unless it is optional (then absent when missing).
template <class Class, class Member>
constexpr auto field(std::string_view name, Member Class::*member) {
  return Field<Class, Member, NoDefault>{name, member, {}};
}

// A named member that takes `fallback` (a value, or a function giving one) when missing.
template <class Class, class Member, class Default>
constexpr auto field(std::string_view name, Member Class::*member, Default fallback) {
  return Field<Class, Member, Default>{name, member, fallback};
}

// An unnamed value of a tuple or newtype variant.
template <class Class, class Member>
constexpr auto element(Member Class::*member) {
  return Field<Class, Member, NoDefault>{{}, member, {}};
}

namespace detail {

template <class... Ts>
std::variant<Ts...>& as_variant(std::variant<Ts...>& v) {
  return v;
}
template <class... Ts>
const std::variant<Ts...>& as_variant(const std::variant<Ts...>& v) {
  return v;
}

template <class T>
concept VariantBased = requires(T& t) {
  as_variant(t);
};

}  // namespace detail

template <class T>
concept DescribedRecord = requires {
  Describe<T>::name;
  Describe<T>::fields;
}
&&!detail::VariantBased<T>;

template <class T>
concept DescribedUnitEnum = std::is_enum_v<T> && requires {
  Describe<T>::variants;
};

template <class T>
concept DescribedDataEnum = detail::VariantBased<T> && requires {
  Describe<T>::name;
  Describe<T>::variants;
};

template <class T>
using variant_of = std::remove_cvref_t<decltype(detail::as_variant(std::declval<T&>()))>;

template <class Alt>
constexpr Shape shape_of() {
  if constexpr (requires { Describe<Alt>::shape; }) {
    return Describe<Alt>::shape;
  } else if constexpr (requires { Describe<Alt>::fields; }) {
    return Shape::Struct;
  } else {
    static_assert(std::is_empty_v<Alt>, "a variant that holds data needs a json::Describe");
    return Shape::Unit;
  }
}

}  // namespace json
