#pragma once

// The table every interface text comes from: one entry per key with its argument names and its
// text in each of the seven languages. Arguments are written as {name} in the table and become
// Qt's positional %1..%n (in the order of the entry's argument names) in the .ts files.

#include <array>
#include <expected>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tarn::locale {

// The language codes of the translations, in the order of the supported locales.
inline constexpr std::array<std::string_view, 7> kLanguageCodes = {"de", "en", "es", "fr",
                                                                   "ja", "ru", "zh"};

struct TextEntry {
  std::string key;
  std::vector<std::string> args;
  // Another key whose texts this key answers with (the texts below stay empty).
  std::optional<std::string> same_as;
  std::string de, en, es, fr, ja, ru, zh;

  const std::string& text(std::string_view code) const;
  std::string& text(std::string_view code);
};

// Reads the table; a malformed document is refused with the reader's error text.
std::expected<std::vector<TextEntry>, std::string> parse_table(std::string_view json_text);

// Every problem of the table, one line each: duplicate or malformed keys, empty texts, unknown
// or repeated placeholders, a placeholder missing from a text, literal %<digit> sequences,
// same_as pointing nowhere or at another same_as entry. Empty when the table is sound.
std::vector<std::string> validate(const std::vector<TextEntry>& table);

// The entries with every same_as resolved to the texts of its target.
std::vector<TextEntry> resolve_aliases(const std::vector<TextEntry>& table);

// One text with {name} placeholders turned into %1..%n by the position of the name in `args`.
std::expected<std::string, std::string> to_positional(std::string_view text,
                                                      const std::vector<std::string>& args);

// The id-based .ts document of one language (English is the source text of every message).
std::string write_ts(const std::vector<TextEntry>& resolved_table, std::string_view code);

}  // namespace tarn::locale
