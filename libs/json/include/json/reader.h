#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "json/detail/scan.h"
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
  std::optional<char> peek() {
    if (pos_ < text_.size() && static_cast<unsigned char>(text_[pos_]) > ' ') return text_[pos_];
    return peek_past_whitespace();
  }
  void take() { ++pos_; }

  // Errors at the byte peek() returned, or just after the last byte taken.
  [[gnu::cold]] Error error_at_peek(std::string_view message) const;
  [[gnu::cold]] Error error_here(std::string_view message) const;
  // The error for a value of the wrong kind: reads a scalar to name it ("integer `5`") and
  // leaves arrays and objects in place ("sequence", "map").
  Error invalid_type(std::string_view expected);
  // "invalid type: <found>, expected <expected>" for a found kind named by the caller.
  Error invalid_type_named(std::string_view found, std::string_view expected) const;

  // Scalars; each expects peek() to have shown the value's first byte.
  Result<void> read_null() {
    if (text_.substr(pos_, 4) != "null") return fail(misspelt_literal("ull"));
    pos_ += 4;
    return {};
  }
  Result<bool> read_bool() {
    if (text_.substr(pos_, 4) == "true") {
      pos_ += 4;
      return true;
    }
    if (text_.substr(pos_, 5) == "false") {
      pos_ += 5;
      return false;
    }
    return fail(misspelt_literal(text_[pos_] == 't' ? "rue" : "alse"));
  }
  Result<void> read_number(Number& out);
  Result<Number> read_number() {
    Number n;
    if (auto v = read_number(n); !v) return fail(std::move(v.error()));
    return n;
  }
  // The string's text into `out`: a view into the input or into `scratch` when it holds escapes.
  Result<void> read_string(std::string& scratch, std::string_view& out) {
    const std::size_t start = pos_ + 1;  // after the opening quote
    const std::size_t stop = scan::string_stop(text_, start);
    if (stop < text_.size() && text_[stop] == '"') {
      pos_ = stop + 1;
      out = text_.substr(start, stop - start);
      return {};
    }
    return read_string_from(start, stop, scratch, out);
  }
  Result<std::string_view> read_string(std::string& scratch) {
    std::string_view out;
    if (auto v = read_string(scratch, out); !v) return fail(std::move(v.error()));
    return out;
  }
  Result<void> skip_value();

  // Containers. enter() takes the '[' or '{' and spends one level of the nesting budget.
  Result<void> enter() {
    if (--depth_budget_ == 0) return fail(error_at_peek("recursion limit exceeded"));
    ++pos_;
    return {};
  }
  void leave() { ++depth_budget_; }
  // Before each element: true when one follows, false at ']' (which stays for end_array).
  Result<bool> next_element(bool& first) {
    auto c = peek();
    if (!c) return fail(error_at_peek("EOF while parsing a list"));
    if (*c == ']') return false;
    if (!first) {
      if (*c != ',') return fail(error_at_peek("expected `,` or `]`"));
      ++pos_;
      c = peek();
      if (!c) return fail(error_at_peek("EOF while parsing a value"));
      if (*c == ']') return fail(error_at_peek("trailing comma"));
    }
    first = false;
    return true;
  }
  Result<void> end_array() {
    if (peek() != ']') return fail(array_end_error());
    ++pos_;
    return {};
  }
  // Before each member: true with its key in `key`, false at '}' (which stays for end_object);
  // colon() follows.
  Result<bool> next_member(bool& first, std::string& scratch, std::string_view& key) {
    auto c = peek();
    if (!c) return fail(error_at_peek("EOF while parsing an object"));
    if (*c == '}') return false;
    if (!first) {
      if (*c != ',') return fail(error_at_peek("expected `,` or `}`"));
      ++pos_;
      c = peek();
      if (!c) return fail(error_at_peek("EOF while parsing a value"));
      if (*c == '}') return fail(error_at_peek("trailing comma"));
    }
    first = false;
    if (*c != '"') return fail(error_at_peek("key must be a string"));
    if (auto v = read_string(scratch, key); !v) return fail(std::move(v.error()));
    return true;
  }
  // The same with the key, or nullopt at '}'.
  Result<std::optional<std::string_view>> next_key(bool& first, std::string& scratch) {
    std::string_view key;
    auto more = next_member(first, scratch, key);
    if (!more) return fail(std::move(more.error()));
    return *more ? std::optional<std::string_view>(key) : std::nullopt;
  }
  Result<void> colon() {
    const auto c = peek();
    if (c != ':') return fail(error_at_peek(c ? "expected `:`" : "EOF while parsing an object"));
    ++pos_;
    return {};
  }
  Result<void> end_object() {
    const auto c = peek();
    if (c == '}') {
      ++pos_;
      return {};
    }
    return fail(error_at_peek(!c          ? "EOF while parsing an object"
                              : *c == ',' ? "trailing comma"
                                          : "trailing characters"));
  }

  // After the document: only whitespace may follow.
  Result<void> finish();

  std::size_t offset() const { return pos_; }

 private:
  std::optional<char> peek_past_whitespace();
  // The rest of a string whose plain run from `start` stopped at `stop` on something else than
  // its closing quote.
  Result<void> read_string_from(std::size_t start, std::size_t stop, std::string& scratch,
                                std::string_view& out);
  [[gnu::cold]] Error array_end_error();
  Position position_of(std::size_t index) const;
  // A literal that is not the one its first byte starts: the error at its first wrong byte.
  [[gnu::cold]] Error misspelt_literal(std::string_view rest);
  Result<void> read_hex_escape(std::uint16_t& unit);
  Result<void> read_escape(std::string& out);
  Result<void> skip_container();

  std::string_view text_;
  std::size_t pos_ = 0;
  int depth_budget_ = kDepthBudget;
};

}  // namespace json
