/*
 * Converts whole trees of values with one recursive template, whose branch is picked at compile
 * time from the two types. convert() handles equal types, numbers, enumerations and glm vectors
 * itself and calls itself for the contents of optionals, sequences and pairs. Unions go through
 * convert_union() and everything left through convert_fields(); both reach copy_fields(), which
 * calls convert() again for each member. The first branch that fits wins, so their order matters.
 * Nothing is shared between calls: the source is only read and a new value is returned.
 */
#pragma once

// The UI's bridge records and the engine's records are the same data under two descriptions;
// convert<To>(from) turns one into the other field by field, in their shared order, with union
// variants and enumeration members matched by name (letter case aside), so that the bridge's
// own orders (the device kinds' rayNeo) never leak into the engine's. The match is checked when
// the conversion is compiled.

#include <array>
#include <cctype>
#include <optional>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include "json/describe.h"
#include "native_wire/describe.h"

namespace engine_forms {

// Declared ahead because copy_fields() calls it before its definition. The caller names To; From
// is deduced.
template <class To, class From>
To convert(const From& from);

namespace conversion {

// Tells which targets are built item by item, and through element what each item becomes. Only the
// target is classified: the source just has to offer size() and iteration, so a vector can become
// a SharedList and the other way round.
template <class T>
struct Sequence : std::false_type {};
template <class T>
struct Sequence<std::vector<T>> : std::true_type {
  using element = T;
};
template <class T>
struct Sequence<tarn::native::SharedList<T>> : std::true_type {
  using element = T;
};
template <class T>
struct Optional : std::false_type {};
template <class T>
struct Optional<std::optional<T>> : std::true_type {
  using element = T;
};
template <class T>
struct Pair : std::false_type {};
template <class A, class B>
struct Pair<std::pair<A, B>> : std::true_type {};

// The names of a union's variants or an enumeration's members, from either description.
template <class T>
constexpr const auto& names() {
  // The native description is asked first, so it wins for a type that has both. The json one is
  // the fallback and is used for variants only.
  if constexpr (requires { tarn::native::Describe<T>::variants; }) {
    return tarn::native::Describe<T>::variants;
  } else if constexpr (requires { tarn::native::Describe<T>::members; }) {
    return tarn::native::Describe<T>::members;
  } else {
    return json::Describe<T>::variants;
  }
}

// Picks the field list of a whole record. A type with no described fields gives an empty tuple,
// which convert_fields() takes as nothing to copy.
template <class T>
constexpr auto fields() {
  if constexpr (tarn::native::Record<T> || tarn::native::Union<T>) {
    return tarn::native::Describe<T>::fields;
  } else if constexpr (requires { json::Describe<T>::fields; }) {
    return json::Describe<T>::fields;
  } else {
    return std::tuple{};
  }
}

// Differs from fields() in asking only whether a field list exists, without requiring the type to
// be a native Record or Union. A variant without data ends in the empty tuple.
template <class T>
constexpr auto alternative_fields() {
  if constexpr (requires { tarn::native::Describe<T>::fields; }) {
    return tarn::native::Describe<T>::fields;
  } else if constexpr (requires { json::Describe<T>::fields; }) {
    return json::Describe<T>::fields;
  } else {
    return std::tuple{};
  }
}

// Compares ASCII letters by hand because it runs during compilation, where std::tolower can't be
// used. Only case is ignored: "rayNeo" equals "RayNeo", but "ray_neo" already differs in length.
constexpr bool same_name(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; };
    if (lower(a[i]) != lower(b[i])) return false;
  }
  return true;
}

// The position in To of From's entry `index`.
template <class To, class From>
constexpr std::size_t match(std::size_t index) {
  const auto& to = names<To>();
  for (std::size_t j = 0; j < to.size(); ++j) {
    if (same_name(to[j], names<From>()[index])) return j;
  }
  // One past the last position means "not found"; all_match() tests for exactly this value.
  return to.size();
}

// True when each name of From is found in To. The callers compare the counts as well, since a To
// with additional names would pass here.
template <class To, class From, std::size_t... I>
constexpr bool all_match(std::index_sequence<I...>) {
  return ((match<To, From>(I) < names<To>().size()) && ...);
}

// Pairs the fields by position, not by name: the first of From goes to the first of To, and so on
// from left to right. Both descriptions therefore have to list their fields in the same order, as
// two swapped fields of convertible types would still compile.
template <class To, class From, class ToFields, class FromFields, std::size_t... I>
void copy_fields(To& to, const From& from, const ToFields& to_fields, const FromFields& from_fields,
                 std::index_sequence<I...>) {
  ((to.*(std::get<I>(to_fields).member) =
        convert<std::remove_cvref_t<decltype(to.*(std::get<I>(to_fields).member))>>(
            from.*(std::get<I>(from_fields).member))),
   ...);
}

// Field by field; a variant without data on the source side gives the target's default.
template <class To, class From, class ToFields, class FromFields>
To convert_fields(const From& from, const ToFields& to_fields, const FromFields& from_fields) {
  To to{};
  // The source's count decides. At 0 the check below is skipped and the default value is returned,
  // even if the target has fields; otherwise both counts must agree.
  constexpr std::size_t count = std::tuple_size_v<FromFields>;
  if constexpr (count > 0) {
    static_assert(std::tuple_size_v<ToFields> == count, "the records have different fields");
    copy_fields(to, from, to_fields, from_fields, std::make_index_sequence<count>());
  }
  return to;
}

template <class To, class From, std::size_t... I>
To convert_union(const From& from, std::index_sequence<I...>) {
  using ToVariant = std::remove_cvref_t<decltype(json::detail::as_variant(std::declval<To&>()))>;
  const auto& variant = json::detail::as_variant(from);
  // Empty until the active alternative is known, so To needs no default value of its own here.
  std::optional<To> to;
  (
      [&] {
        if (variant.index() != I) return;
        constexpr std::size_t J = match<To, From>(I);
        using ToAlt = std::variant_alternative_t<J, ToVariant>;
        const auto& alternative = std::get<I>(variant);
        // The target is chosen by index and not by type, so two variants that share a type stay
        // distinct.
        to.emplace(
            std::in_place_index<J>,
            convert_fields<ToAlt>(alternative, alternative_fields<ToAlt>(),
                                  alternative_fields<std::decay_t<decltype(alternative)>>()));
      }(),
      ...);
  // Relies on one of the lambdas having filled the optional, so the source variant must hold a
  // value.
  return std::move(*to);
}

}  // namespace conversion

template <class To, class From>
To convert(const From& from) {
  using namespace conversion;
  // Comes first so that equal types are simply copied and need no description.
  if constexpr (std::is_same_v<To, From>) {
    return from;
  } else if constexpr (std::is_arithmetic_v<To> && std::is_arithmetic_v<From>) {
    // A plain cast without a range check: 2.7 becomes 2 when To is an integer.
    return static_cast<To>(from);
  } else if constexpr (std::is_enum_v<To> && std::is_enum_v<From>) {
    constexpr std::size_t count = names<From>().size();
    static_assert(names<To>().size() == count, "the enumerations have different members");
    static_assert(all_match<To, From>(std::make_index_sequence<count>()),
                  "the enumerations name their members differently");
    // The table is worked out at compile time and leads from a position in From to the one in To.
    // With names a, b, c in From and c, a, b in To it is {1, 2, 0}.
    constexpr auto table = [] {
      std::array<std::size_t, count> positions{};
      for (std::size_t i = 0; i < count; ++i)
        positions[i] = match<To, From>(i);
      return positions;
    }();
    // The enumerator's value serves as the index, so both enumerations must number their members
    // from 0 without gaps, in the order of their described names. In the example above, c has the
    // value 2 in From and becomes 0 in To.
    return static_cast<To>(table[static_cast<std::size_t>(from)]);
  } else if constexpr (std::is_same_v<From, glm::quat> || std::is_same_v<From, glm::vec3>) {
    // Has to come before the sequence branch, which needs size() and iteration from its source.
    // The components are appended in glm's index order, three for a vector and four for a
    // quaternion.
    To components;
    for (int i = 0; i < From::length(); ++i)
      components.push_back(from[i]);
    return components;
  } else if constexpr (Optional<To>::value) {
    // Only To is known to be an optional; the source must support the same test and dereference.
    // An empty one stays empty instead of becoming a default element.
    if (!from) return std::nullopt;
    return convert<typename Optional<To>::element>(*from);
  } else if constexpr (Sequence<To>::value) {
    // Items are gathered in a vector first, whatever To is, and the finished vector is moved into
    // the target's constructor.
    std::vector<typename Sequence<To>::element> items;
    items.reserve(from.size());
    for (const auto& item : from)
      items.push_back(convert<typename Sequence<To>::element>(item));
    return To(std::move(items));
  } else if constexpr (Pair<To>::value) {
    return To(convert<typename To::first_type>(from.first),
              convert<typename To::second_type>(from.second));
  } else if constexpr (requires { json::detail::as_variant(from); }) {
    constexpr std::size_t count = std::variant_size_v<
        std::remove_cvref_t<decltype(json::detail::as_variant(std::declval<const From&>()))>>;
    // Equal counts together with all_match() let convert_union() use each match as a valid index
    // without checking it again.
    static_assert(names<To>().size() == count, "the unions have different variants");
    static_assert(all_match<To, From>(std::make_index_sequence<count>()),
                  "the unions name their variants differently");
    return convert_union<To>(from, std::make_index_sequence<count>());
  } else {
    // What is left is treated as a record. Its fields come from whichever description each side
    // has, so the two sides may be described differently.
    return convert_fields<To>(from, fields<To>(), fields<From>());
  }
}

}  // namespace engine_forms
