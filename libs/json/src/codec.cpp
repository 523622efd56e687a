/*
 * Builds the message texts for decoding errors and the labels made from a kind and a name, and
 * widens a parsed number to double. The message functions take what was found and what was
 * expected and return one finished string, with no position in it. Floats pass through one helper
 * so that the type and the value message show the same digits.
 */
#include "json/codec.h"

#include <fmt/format.h>

namespace json::detail {

std::string unknown_variant_message(std::string_view found,
                                    std::span<const std::string_view> names) {
  std::string message = fmt::format("unknown variant `{}`, ", found);
  // With the names a, b and c the text ends in "expected one of `a`, `b`, `c`"; just two names are
  // joined by "or".
  switch (names.size()) {
    case 0:
      message += "there are no variants";
      break;
    case 1:
      message += fmt::format("expected `{}`", names[0]);
      break;
    case 2:
      message += fmt::format("expected `{}` or `{}`", names[0], names[1]);
      break;
    default:
      message += "expected one of ";
      for (std::size_t i = 0; i < names.size(); ++i) {
        if (i > 0) message += ", ";
        message += fmt::format("`{}`", names[i]);
      }
  }
  return message;
}

std::string invalid_length_message(std::size_t count, std::string_view expected) {
  return fmt::format("invalid length {}, expected {}", count, expected);
}

std::string invalid_value_integer(const Number& n, std::string_view expected) {
  // The kind tells which member holds the value, so a Float must not be passed here: it would
  // print u.
  const std::string value =
      n.kind == Number::Kind::Signed ? std::to_string(n.i) : std::to_string(n.u);
  return fmt::format("invalid value: integer `{}`, expected {}", value, expected);
}

namespace {
std::string float_text(double value) {
  std::string text;
  append_double(text, value, ExponentStyle::Debug);
  return text;
}
}  // namespace

std::string invalid_type_float(double value, std::string_view expected) {
  return fmt::format("invalid type: floating point `{}`, expected {}", float_text(value), expected);
}

std::string invalid_value_float(double value, std::string_view expected) {
  return fmt::format("invalid value: floating point `{}`, expected {}", float_text(value),
                     expected);
}

double number_as_double(const Number& n) {
  switch (n.kind) {
    case Number::Kind::Unsigned:
      // Integers beyond 2^53 may round: 9007199254740993 becomes 9007199254740992.
      return static_cast<double>(n.u);
    case Number::Kind::Signed:
      return static_cast<double>(n.i);
    case Number::Kind::Float:
      return n.f;
  }
  return n.f;
}

std::string Label::text() const {
  if (enum_name.empty()) return fmt::format("{} {}", kind, name);
  return fmt::format("{} {}::{}", kind, enum_name, name);
}

std::string Label::with_count() const {
  // Zero takes the plural too: "0 elements".
  return fmt::format("{} with {} element{}", text(), count, count == 1 ? "" : "s");
}

}  // namespace json::detail
