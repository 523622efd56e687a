/*
 * Builds a JSON document by appending to one string as the calls arrive. A stack with one flag per
 * open container decides where commas and line breaks go, and a separate flag marks a value that
 * follows its key. Values and opening brackets first pass through the same separator step. Calls
 * must nest properly: a key or an end call needs an open container.
 */
#include "json/writer.h"

#include <charconv>
#include <cmath>

#include "json/number_format.h"

namespace json {

void append_quoted(std::string& out, std::string_view value) {
  static constexpr char hex[] = "0123456789abcdef";
  out += '"';
  // Plain bytes are copied in runs, not singly; this is the first byte not yet copied.
  std::size_t run_start = 0;
  for (std::size_t i = 0; i < value.size(); ++i) {
    const auto c = static_cast<unsigned char>(value[i]);
    if (c >= 0x20 && c != '"' && c != '\\') continue;
    out.append(value.data() + run_start, i - run_start);
    run_start = i + 1;
    switch (c) {
      case '"':
        out += "\\\"";
        break;
      case '\\':
        out += "\\\\";
        break;
      case '\b':
        out += "\\b";
        break;
      case '\t':
        out += "\\t";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\f':
        out += "\\f";
        break;
      case '\r':
        out += "\\r";
        break;
      default:
        out += "\\u00";
        out += hex[c >> 4];
        out += hex[c & 0xf];
    }
  }
  out.append(value.data() + run_start, value.size() - run_start);
  out += '"';
}

void Writer::newline_and_indent(std::size_t depth) {
  out_ += '\n';
  out_.append(2 * depth, ' ');
}

void Writer::before_value() {
  // key() has already written the comma, indent and colon for this value.
  if (after_key_) {
    after_key_ = false;
    return;
  }
  // A value outside any container needs no separator.
  if (has_items_.empty()) return;
  if (has_items_.back()) out_ += ',';
  has_items_.back() = true;
  if (layout_ == Layout::Pretty) newline_and_indent(has_items_.size());
}

void Writer::open(char bracket) {
  // Must run before the push, because the new container is itself an item of its parent.
  before_value();
  out_ += bracket;
  has_items_.push_back(false);
}

void Writer::close(char bracket) {
  const bool had_items = has_items_.back();
  // Popping first puts the closing bracket at the parent's indent. An empty container stays on one
  // line as [] or {}, even in Pretty.
  has_items_.pop_back();
  if (layout_ == Layout::Pretty && had_items) newline_and_indent(has_items_.size());
  out_ += bracket;
}

void Writer::begin_object() {
  open('{');
}
void Writer::end_object() {
  close('}');
}
void Writer::begin_array() {
  open('[');
}
void Writer::end_array() {
  close(']');
}

void Writer::key(std::string_view name) {
  if (has_items_.back()) out_ += ',';
  has_items_.back() = true;
  if (layout_ == Layout::Pretty) newline_and_indent(has_items_.size());
  append_quoted(out_, name);
  out_ += layout_ == Layout::Pretty ? ": " : ":";
  after_key_ = true;
}

void Writer::null() {
  before_value();
  out_ += "null";
}

void Writer::boolean(bool value) {
  before_value();
  out_ += value ? "true" : "false";
}

void Writer::integer(std::int64_t value) {
  before_value();
  // The longest 64-bit integer takes 20 characters, so the conversion cannot run out of room.
  char buf[24];
  auto [end, ec] = std::to_chars(buf, buf + sizeof buf, value);
  out_.append(buf, end);
}

void Writer::unsigned_integer(std::uint64_t value) {
  before_value();
  char buf[24];
  auto [end, ec] = std::to_chars(buf, buf + sizeof buf, value);
  out_.append(buf, end);
}

void Writer::f32(float value) {
  before_value();
  // JSON has no notation for NaN or infinity. The value is printed at float width, so 0.1f gives
  // 0.1 and not the longer digits of its double.
  if (std::isfinite(value)) {
    append_float(out_, value, ExponentStyle::Json);
  } else {
    out_ += "null";
  }
}

void Writer::f64(double value) {
  before_value();
  if (std::isfinite(value)) {
    append_double(out_, value, ExponentStyle::Json);
  } else {
    out_ += "null";
  }
}

void Writer::string(std::string_view value) {
  before_value();
  append_quoted(out_, value);
}

}  // namespace json
