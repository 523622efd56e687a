/*
 * Walks JSON objects and arrays with the pull reader and leaves each value to a callback. The
 * callback must consume exactly one value, by reading or skipping it, or the next step starts in
 * the wrong place. The first error stops the walk and is passed up unchanged.
 */
#include "models/json_members.h"

namespace webxr {

json::Result<void> read_object(
    json::Reader& reader,
    const std::function<json::Result<void>(json::Reader&, std::string_view key)>& member) {
  if (auto entered = reader.enter(); !entered) return entered;
  bool first = true;
  std::string scratch;
  for (;;) {
    auto key = reader.next_key(first, scratch);
    if (!key) return json::fail(key.error());
    if (!*key) break;
    // A copy, so the name given to member does not depend on the reader, which moves on.
    const std::string name(**key);
    if (auto colon = reader.colon(); !colon) return colon;
    if (auto read = member(reader, name); !read) return read;
  }
  if (auto end = reader.end_object(); !end) return end;
  reader.leave();
  return {};
}

json::Result<void> read_object_document(
    std::string_view text, const std::function<json::Result<void>(json::Reader&)>& read) {
  json::Reader reader(text);
  if (next_kind(reader) != ValueKind::Object) {
    // The value is read through first, so malformed text gives its own error and only a
    // well-formed value of another kind gives the one below.
    if (auto skipped = reader.skip_value(); !skipped) return skipped;
    if (auto end = reader.finish(); !end) return end;
    return json::fail(json::Error{"not a JSON object", std::nullopt});
  }
  if (auto object = read(reader); !object) return object;
  return reader.finish();
}

json::Result<void> read_array(json::Reader& reader,
                              const std::function<json::Result<void>(json::Reader&)>& element) {
  if (auto entered = reader.enter(); !entered) return entered;
  bool first = true;
  for (;;) {
    auto more = reader.next_element(first);
    if (!more) return json::fail(more.error());
    if (!*more) break;
    if (auto read = element(reader); !read) return read;
  }
  if (auto end = reader.end_array(); !end) return end;
  reader.leave();
  return {};
}

ValueKind next_kind(json::Reader& reader) {
  const auto next = reader.peek();
  // No next byte, as at the end of the text, is reported as Invalid.
  if (!next) return ValueKind::Invalid;
  switch (*next) {
    case '{':
      return ValueKind::Object;
    case '[':
      return ValueKind::Array;
    case '"':
      return ValueKind::String;
    // Decided by one byte: a misspelt literal such as trux also counts as Boolean.
    case 't':
    case 'f':
      return ValueKind::Boolean;
    case 'n':
      return ValueKind::Null;
    default:
      break;
  }
  if (*next == '-' || (*next >= '0' && *next <= '9')) return ValueKind::Number;
  return ValueKind::Invalid;
}

json::Result<QString> read_text(json::Reader& reader) {
  std::string scratch;
  auto text = reader.read_string(scratch);
  if (!text) return json::fail(text.error());
  return QString::fromUtf8(text->data(), static_cast<qsizetype>(text->size()));
}

}  // namespace webxr
