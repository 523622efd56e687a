#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace json {

enum class Layout {
  Compact,  // no whitespace at all: the link messages
  Pretty,   // two-blank indent, one member or element per line: the settings files
};

// Streams one JSON document into a text. Values inside an array are separated automatically;
// inside an object every value follows a key().
class Writer {
 public:
  explicit Writer(Layout layout = Layout::Compact) : layout_(layout) {}

  void null();
  void boolean(bool value);
  void integer(std::int64_t value);
  void unsigned_integer(std::uint64_t value);
  void f32(float value);   // null when not finite
  void f64(double value);  // null when not finite
  void string(std::string_view value);

  void begin_object();
  void key(std::string_view name);
  void end_object();
  void begin_array();
  void end_array();

  const std::string& text() const { return out_; }
  std::string take() { return std::move(out_); }

 private:
  void before_value();
  void open(char bracket);
  void close(char bracket);
  void newline_and_indent(std::size_t depth);

  Layout layout_;
  std::string out_;
  std::vector<bool> has_items_;  // one per open container
  bool after_key_ = false;
};

// Appends `value` as a JSON string literal, in quotes, with the control characters, quote and
// backslash escaped and everything else (including "/" and non-ASCII) as it is.
void append_quoted(std::string& out, std::string_view value);

}  // namespace json
