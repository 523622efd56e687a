#pragma once

// Tolerant reading of the stored records with the pull reader: a member is looked at by the kind
// of its first byte, and what a record cannot use is skipped rather than refused.

#include <QString>

#include <expected>
#include <functional>
#include <string>
#include <string_view>

#include "json/reader.h"

namespace webxr {

// The text must be one JSON object, which `read` takes from the reader; any other value is the
// error "not a JSON object".
json::Result<void> read_object_document(
    std::string_view text, const std::function<json::Result<void>(json::Reader&)>& read);
// Reads one object in place, calling `member` for each key with the reader before the value;
// `member` reads or skips that value.
json::Result<void> read_object(
    json::Reader& reader,
    const std::function<json::Result<void>(json::Reader&, std::string_view key)>& member);
// Reads one array in place, calling `element` before each element.
json::Result<void> read_array(json::Reader& reader,
                              const std::function<json::Result<void>(json::Reader&)>& element);

// The kind of the next value, from its first byte.
enum class ValueKind { Object, Array, String, Number, Boolean, Null, Invalid };
ValueKind next_kind(json::Reader& reader);

json::Result<QString> read_text(json::Reader& reader);

// A record from one object, each member handed to `member(reader, key, record)`; the record
// starts as its defaults.
template <class Record, class Member>
json::Result<Record> read_record(json::Reader& reader, Member member) {
  Record record;
  auto read = read_object(
      reader, [&](json::Reader& r, std::string_view key) { return member(r, key, record); });
  if (!read) return json::fail(read.error());
  return record;
}

// A record from a text that holds one object, read by the record's `fromJson`.
template <class Record>
std::expected<Record, std::string> record_from_text(std::string_view text) {
  Record record;
  auto read = read_object_document(text, [&](json::Reader& reader) -> json::Result<void> {
    auto object = Record::fromJson(reader);
    if (!object) return json::fail(object.error());
    record = std::move(*object);
    return {};
  });
  if (!read) return std::unexpected(read.error().text());
  return record;
}

}  // namespace webxr
