#pragma once

// The text form of the bridge records, as the log shows them: a union as
// "ServerMessage.showPopup(field0: hello)", an enumeration member as "DisplayMode.halfSbs", a
// record as "ArDevice(id: 1, ...)"; reals in their shortest form with a digit after the point,
// a missing value as "null", texts without quotes, lists in brackets, pairs in parentheses.

#include <cstdint>
#include <optional>
#include <string>
#include <tuple>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

#include "native_wire/describe.h"

namespace tarn::native {

void append_real(std::string& out, double value);

template <class T>
void append_text(std::string& out, const T& value);

namespace detail {
template <class Owner, class Fields>
void append_fields(std::string& out, const Owner& owner, const Fields& fields) {
  bool first = true;
  std::apply(
      [&](const auto&... f) {
        (
            [&] {
              if (!first) out += ", ";
              first = false;
              out += f.name;
              out += ": ";
              append_text(out, owner.*(f.member));
            }(),
            ...);
      },
      fields);
}
template <class Items>
void append_items(std::string& out, const Items& items) {
  out += '[';
  bool first = true;
  for (const auto& item : items) {
    if (!first) out += ", ";
    first = false;
    append_text(out, item);
  }
  out += ']';
}
}  // namespace detail

template <class T>
void append_text(std::string& out, const T& value) {
  if constexpr (std::is_same_v<T, bool>) {
    out += value ? "true" : "false";
  } else if constexpr (std::is_floating_point_v<T>) {
    append_real(out, value);
  } else if constexpr (std::is_integral_v<T>) {
    out += std::to_string(value);
  } else if constexpr (std::is_same_v<T, std::string>) {
    out += value;
  } else if constexpr (requires {
                         typename T::value_type;
                         value.has_value();
                       }) {
    if (value) {
      append_text(out, *value);
    } else {
      out += "null";
    }
  } else if constexpr (requires {
                         value.first;
                         value.second;
                       }) {
    out += '(';
    append_text(out, value.first);
    out += ", ";
    append_text(out, value.second);
    out += ')';
  } else if constexpr (requires {
                         value.begin();
                         value.size();
                       }) {
    detail::append_items(out, value);
  } else if constexpr (Enumeration<T>) {
    out += Describe<T>::name;
    out += '.';
    out += Describe<T>::members[static_cast<std::size_t>(value)];
  } else if constexpr (Union<T>) {
    const auto& variant = native::detail::as_variant(value);
    out += Describe<T>::name;
    out += '.';
    out += Describe<T>::variants[variant.index()];
    out += '(';
    std::visit(
        [&](const auto& alternative) {
          detail::append_fields(out, alternative, fields_of<std::decay_t<decltype(alternative)>>());
        },
        variant);
    out += ')';
  } else {
    static_assert(Record<T>, "no text form for this type");
    out += Describe<T>::name;
    out += '(';
    detail::append_fields(out, value, Describe<T>::fields);
    out += ')';
  }
}

template <class T>
std::string text_of(const T& value) {
  std::string out;
  append_text(out, value);
  return out;
}

}  // namespace tarn::native
