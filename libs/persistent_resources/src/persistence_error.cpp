/*
 * Describes why a settings file could not be loaded or saved: a filesystem error, bytes that are
 * not UTF-8, or JSON that does not parse. The factory functions build one of these alternatives,
 * and text and debug_text visit the one held to word it for messages. find_utf8_error finds the
 * position that a UTF-8 error reports.
 */
#include "persistent_resources/persistence_error.h"

#include "json/debug_text.h"
#include "platform/os_error.h"
#include "utf8/utf8.h"

namespace persistent_resources {
std::optional<Utf8Error> find_utf8_error(std::string_view bytes) {
  for (std::size_t i = 0; i < bytes.size();) {
    const utf8::Step step = utf8::step_at(bytes, i);
    // Tested before valid, which is false for a truncated step too. The bytes "ab\xe2\x82" give
    // index 2 and no length, while "ab\xff" gives index 2 and length 1.
    if (step.truncated) return Utf8Error{i, std::nullopt};
    if (!step.valid) return Utf8Error{i, step.length};
    i += step.length;
  }
  return std::nullopt;
}

std::string Utf8Error::text() const {
  if (error_len) {
    return fmt::format("invalid utf-8 sequence of {} bytes from index {}", *error_len, valid_up_to);
  }
  return fmt::format("incomplete utf-8 byte sequence from index {}", valid_up_to);
}

namespace {

// File system refusals of our own, for what no errno names.
class StorageCategory final : public std::error_category {
 public:
  const char* name() const noexcept override { return "storage"; }
  std::string message(int) const override { return "not a regular file"; }
};

// Error categories are compared by address, so one shared object serves for all errors of this
// kind.
const std::error_category& storage_category() {
  static const StorageCategory category;
  return category;
}

bool is_os_error(const std::error_code& error) {
  return error.category() == std::generic_category() || error.category() == std::system_category();
}

}  // namespace

PersistenceError PersistenceError::from_errno(int error_number) {
  return persistence_error::Filesystem{std::error_code(error_number, std::generic_category())};
}

PersistenceError PersistenceError::not_a_regular_file() {
  // The value must not be zero, since an error_code of zero tests as no error.
  return persistence_error::Filesystem{std::error_code(1, storage_category())};
}

PersistenceError PersistenceError::too_large(std::uint64_t size) {
  // Filed under JSON and not filesystem, so report_load_failure goes on to move the file aside.
  // The empty braces leave out the position, and debug_text then prints no line or column.
  return persistence_error::JsonDeserialization{json::Error{
      fmt::format("the file has {} bytes, more than a settings file may have", size), {}}};
}

std::string PersistenceError::text() const {
  struct Text {
    std::string operator()(const persistence_error::Filesystem& e) const {
      return platform::os_error_text(e.error);
    }
    std::string operator()(const persistence_error::Encoding& e) const { return e.error.text(); }
    std::string operator()(const persistence_error::JsonDeserialization& e) const {
      return e.error.text();
    }
  };
  return std::visit(Text{}, static_cast<const variant&>(*this));
}

std::string PersistenceError::debug_text() const {
  struct Debug {
    std::string operator()(const persistence_error::Filesystem& e) const {
      // An error from not_a_regular_file prints as Filesystem(Custom { kind: InvalidInput, error:
      // "not a regular file" }).
      if (!is_os_error(e.error)) {
        std::string out = "Filesystem(Custom { kind: InvalidInput, error: ";
        json::append_debug_string(out, e.error.message());
        return out + " })";
      }
      std::string out = fmt::format("Filesystem(Os {{ code: {}, message: ", e.error.value());
      json::append_debug_string(out, e.error.message());
      return out + " })";
    }
    std::string operator()(const persistence_error::Encoding& e) const {
      const std::string length =
          e.error.error_len ? fmt::format("Some({})", *e.error.error_len) : "None";
      return fmt::format("Encoding(Utf8Error {{ valid_up_to: {}, error_len: {} }})",
                         e.error.valid_up_to, length);
    }
    std::string operator()(const persistence_error::JsonDeserialization& e) const {
      std::string out = "JsonDeserialization(Error(";
      json::append_debug_string(out, e.error.message);
      if (e.error.position) {
        out +=
            fmt::format(", line: {}, column: {}", e.error.position->line, e.error.position->column);
      }
      return out + "))";
    }
  };
  return std::visit(Debug{}, static_cast<const variant&>(*this));
}

}  // namespace persistent_resources
