#pragma once

// The system's JSON: read a whole document into a value, write a value in the compact or the
// pretty layout, and give a value's debug text. Types are described once (describe.h).

#include <string>
#include <string_view>

#include "json/codec.h"

namespace json {

// Reads one value from the whole text; only whitespace may follow it.
template <class T>
Result<T> from_json(std::string_view text) {
  Reader reader(text);
  Result<T> value(std::in_place);  // read in place: the value is not moved on return
  if (auto read = Codec<T>::read(reader, *value); !read) {
    value = fail(std::move(read.error()));
  } else if (auto end = reader.finish(); !end) {
    value = fail(std::move(end.error()));
  }
  return value;
}

template <class T>
void write_json(Writer& writer, const T& value) {
  Codec<T>::write(writer, value);
}

template <class T>
std::string to_json(const T& value, Layout layout = Layout::Compact) {
  Writer writer(layout);
  Codec<T>::write(writer, value);
  return writer.take();
}

template <class T>
void append_debug(std::string& out, const T& value) {
  Codec<T>::debug(out, value);
}

template <class T>
std::string debug_text(const T& value) {
  std::string out;
  Codec<T>::debug(out, value);
  return out;
}

}  // namespace json
