#pragma once

// The externally tagged form the key and button codecs share: a variant without data is its name,
// a variant with data the one-member object {name: data}.

#include <cstddef>
#include <span>
#include <string>
#include <string_view>
#include <utility>

#include "json/json.h"

namespace input_keys::detail {

// Reads a variant name or a one-member object. A variant for which carries_data(index) holds
// needs the object form and reads its data with read_data(index); the others take null there.
// Gives the index of the variant read.
template <class CarriesData, class ReadData>
json::Result<std::size_t> read_variant(json::Reader& reader,
                                       std::span<const std::string_view> names,
                                       CarriesData&& carries_data, ReadData&& read_data) {
  std::size_t found = 0;
  auto read = json::detail::read_enumeration(
      reader, names, [&](std::size_t index, bool object_form) -> json::Result<void> {
        found = index;
        if (!carries_data(index)) {
          if (object_form) return json::detail::read_unit_value(reader);
          return {};
        }
        if (!object_form) {
          return json::fail(
              reader.error_here("invalid type: unit variant, expected newtype variant"));
        }
        return read_data(index);
      });
  if (!read) return json::fail(std::move(read.error()));
  return found;
}

template <class Value>
void write_newtype(json::Writer& writer, std::string_view name, const Value& value) {
  writer.begin_object();
  writer.key(name);
  json::Codec<Value>::write(writer, value);
  writer.end_object();
}

// "Name(value)".
template <class Value>
void debug_newtype(std::string& out, std::string_view name, const Value& value) {
  out += name;
  out += '(';
  json::Codec<Value>::debug(out, value);
  out += ')';
}

}  // namespace input_keys::detail
