/*
 * Computes one hash for a value by choosing a branch from its type at compile time and recursing
 * into its parts. Records and unions go through hash_fields, which folds each described member
 * into a running seed with combine.
 */
#pragma once

// A hash consistent with the records' equality: plain records hash their lists by identity,
// unions their variant and payload.

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <tuple>
#include <type_traits>
#include <variant>

#include "native_wire/describe.h"

namespace tarn::native {

// Declared ahead because hash_fields calls it before its definition, and argument-dependent lookup
// finds nothing for types such as double.
template <class T>
std::size_t hash_value(const T& value);

namespace detail {
inline void combine(std::size_t& seed, std::size_t hash) {
  // Depends on order, and a zero hash still changes the seed: from seed 0, hash 0 yields the
  // constant itself.
  seed ^= hash + 0x9e3779b97f4a7c15ULL + (seed << 6) + (seed >> 2);
}
template <class Owner, class Fields>
std::size_t hash_fields(const Owner& owner, const Fields& fields, std::size_t seed) {
  std::apply([&](const auto&... f) { (combine(seed, hash_value(owner.*(f.member))), ...); },
             fields);
  return seed;
}
}  // namespace detail

template <class T>
std::size_t hash_value(const T& value) {
  if constexpr (std::is_arithmetic_v<T> || std::is_enum_v<T> || std::is_same_v<T, std::string>) {
    return std::hash<T>()(value);
  } else if constexpr (requires { value.identity(); }) {
    // Requires the type's operator== to compare the same identity; otherwise equal lists could
    // hash differently.
    return value.identity();
  } else if constexpr (requires {
                         typename T::value_type;
                         value.has_value();
                       }) {
    // A fixed value stands for an empty optional.
    return value ? hash_value(*value) : 0x5bd1e995;
  } else if constexpr (requires {
                         value.first;
                         value.second;
                       }) {
    std::size_t seed = hash_value(value.first);
    detail::combine(seed, hash_value(value.second));
    return seed;
  } else if constexpr (requires {
                         value.begin();
                         value.size();
                       }) {
    std::size_t seed = value.size();
    for (const auto& item : value)
      detail::combine(seed, hash_value(item));
    return seed;
  } else if constexpr (Union<T>) {
    const auto& variant = native::detail::as_variant(value);
    return std::visit(
        [&](const auto& alternative) {
          // Seeding with the index makes Volume{3} start from 1 and Brightness{3} from 0.
          return detail::hash_fields(alternative, fields_of<std::decay_t<decltype(alternative)>>(),
                                     variant.index());
        },
        variant);
  } else {
    static_assert(Record<T>, "no hash for this type");
    return detail::hash_fields(value, Describe<T>::fields, 0);
  }
}

// std::hash for every described record and union, so they can key unordered containers.
template <class T>
requires Record<T> || Union<T>
struct Hash {
  // Pass Hash<T> explicitly as the container's hasher.
  std::size_t operator()(const T& value) const { return hash_value(value); }
};

}  // namespace tarn::native
