#pragma once

// Tolerant reading of the stored records with the pull reader: a member is looked at by the kind
// of its first byte, and what a record cannot use is skipped rather than refused.

#include <QString>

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
// A number of any kind as a real number.
double as_real(const json::Number& number);

}  // namespace webxr
