#include "persistent_resources/persistence_error.h"

#include "json/debug_text.h"

namespace persistent_resources {
namespace {

// The length of the UTF-8 sequence that `lead` starts, 0 when it starts none.
std::size_t sequence_length(unsigned char lead) {
  if (lead < 0x80) return 1;
  if (lead >= 0xC2 && lead <= 0xDF) return 2;
  if (lead >= 0xE0 && lead <= 0xEF) return 3;
  if (lead >= 0xF0 && lead <= 0xF4) return 4;
  return 0;
}

// The allowed range of the byte after `lead`: it excludes overlong forms, surrogates and code
// points above U+10FFFF.
std::pair<unsigned char, unsigned char> second_byte_range(unsigned char lead) {
  switch (lead) {
    case 0xE0:
      return {0xA0, 0xBF};
    case 0xED:
      return {0x80, 0x9F};
    case 0xF0:
      return {0x90, 0xBF};
    case 0xF4:
      return {0x80, 0x8F};
    default:
      return {0x80, 0xBF};
  }
}

}  // namespace

std::optional<Utf8Error> find_utf8_error(std::string_view bytes) {
  std::size_t i = 0;
  while (i < bytes.size()) {
    const auto lead = static_cast<unsigned char>(bytes[i]);
    const std::size_t length = sequence_length(lead);
    if (length == 0) return Utf8Error{i, 1};
    for (std::size_t k = 1; k < length; ++k) {
      if (i + k >= bytes.size()) return Utf8Error{i, std::nullopt};
      const auto byte = static_cast<unsigned char>(bytes[i + k]);
      const auto [low, high] =
          k == 1 ? second_byte_range(lead) : std::pair<unsigned char, unsigned char>{0x80, 0xBF};
      if (byte < low || byte > high) return Utf8Error{i, k};
    }
    i += length;
  }
  return std::nullopt;
}

std::string Utf8Error::text() const {
  if (error_len) {
    return fmt::format("invalid utf-8 sequence of {} bytes from index {}", *error_len, valid_up_to);
  }
  return fmt::format("incomplete utf-8 byte sequence from index {}", valid_up_to);
}

PersistenceError PersistenceError::from_errno(int error_number) {
  return persistence_error::Filesystem{std::error_code(error_number, std::generic_category())};
}

std::string PersistenceError::text() const {
  struct Text {
    std::string operator()(const persistence_error::Filesystem& e) const {
      return fmt::format("{} (os error {})", e.error.message(), e.error.value());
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
