#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "json/error.h"

namespace json {

// A number as the reader found it: integers that fit stay exact, everything else is a double.
struct Number {
  enum class Kind { Unsigned, Signed, Float };
  Kind kind = Kind::Unsigned;
  std::uint64_t u = 0;  // Kind::Unsigned
  std::int64_t i = 0;   // Kind::Signed (always negative)
  double f = 0;         // Kind::Float
};

// A pull reader over one JSON text. Codecs drive it value by value; it checks the syntax, keeps
// the nesting budget and produces the error texts with their positions. Nothing it does throws.
class Reader {
 public:
  static constexpr int kDepthBudget = 128;

  explicit Reader(std::string_view text) : text_(text) {}

  // Skips whitespace and returns the next byte without taking it; nullopt at the end.
  std::optional<char> peek();
  void take() { ++pos_; }

  // Errors at the byte peek() returned, or just after the last byte taken.
  Error error_at_peek(std::string message) const;
  Error error_here(std::string message) const;
  // The error for a value of the wrong kind: reads a scalar to name it ("integer `5`") and
  // leaves arrays and objects in place ("sequence", "map").
  Error invalid_type(std::string_view expected);
  // "invalid type: <found>, expected <expected>" for a found kind named by the caller.
  Error invalid_type_named(std::string_view found, std::string_view expected) const;

  // Scalars; each expects peek() to have shown the value's first byte.
  Result<void> read_null();
  Result<bool> read_bool();
  Result<Number> read_number();
  // The string's text; a view into the input or into `scratch` when it holds escapes.
  Result<std::string_view> read_string(std::string& scratch);
  Result<void> skip_value();

  // Containers. enter() takes the '[' or '{' and spends one level of the nesting budget.
  Result<void> enter();
  void leave() { ++depth_budget_; }
  // Before each element: true when one follows, false at ']' (which stays for end_array).
  Result<bool> next_element(bool& first);
  Result<void> end_array();
  // Before each member: the key, or nullopt at '}' (which stays for end_object); colon() follows.
  Result<std::optional<std::string_view>> next_key(bool& first, std::string& scratch);
  Result<void> colon();
  Result<void> end_object();

  // After the document: only whitespace may follow.
  Result<void> finish();

  std::size_t offset() const { return pos_; }

 private:
  Position position_of(std::size_t index) const;
  Result<void> expect_literal(std::string_view rest);
  Result<void> read_hex_escape(std::uint16_t& unit);
  Result<void> read_escape(std::string& out);
  Result<void> skip_container();

  std::string_view text_;
  std::size_t pos_ = 0;
  int depth_budget_ = kDepthBudget;
};

}  // namespace json
