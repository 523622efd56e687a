/*
 * Reads the JSON table of interface texts, checks it and turns it into Qt .ts documents. The
 * entries pass through parse_table, validate and resolve_aliases, then write_ts once per language.
 * The steps share no state, so the caller keeps the order. validate is the step that reports
 * problems: resolve_aliases skips an unknown target and write_ts falls back to the raw text, both
 * silently. Checking and conversion use the same scan_placeholders and so agree on what a
 * placeholder is.
 */
#include "tarnxr_locale/text_table.h"

#include <fmt/format.h>

#include <algorithm>
#include <cctype>
#include <map>
#include <set>

#include "json/json.h"

// Ties the JSON names to the members and has to stand before parse_table uses from_json for
// TextEntry. A further language needs a field here, a member in TextEntry, a branch in text_slot
// and a code in kLanguageCodes.
template <>
struct json::Describe<tarn::locale::TextEntry> {
  using E = tarn::locale::TextEntry;
  static constexpr std::string_view name = "TextEntry";
  static constexpr auto fields =
      std::tuple{json::field("key", &E::key),
                 json::field("args", &E::args, [] { return std::vector<std::string>{}; }),
                 json::field("same_as", &E::same_as),
                 json::field("de", &E::de, ""),
                 json::field("en", &E::en, ""),
                 json::field("es", &E::es, ""),
                 json::field("fr", &E::fr, ""),
                 json::field("ja", &E::ja, ""),
                 json::field("ru", &E::ru, ""),
                 json::field("zh", &E::zh, "")};
};

namespace tarn::locale {

namespace {

// Any code without a branch gets the English text, so a language missing here would be checked and
// written as English with no error.
std::string& text_slot(TextEntry& entry, std::string_view code) {
  if (code == "de") return entry.de;
  if (code == "es") return entry.es;
  if (code == "fr") return entry.fr;
  if (code == "ja") return entry.ja;
  if (code == "ru") return entry.ru;
  if (code == "zh") return entry.zh;
  return entry.en;
}

// Accepts a lower-case letter followed by letters and digits only: "saveAll" passes, "Save" and
// "save_all" do not. The casts matter because the cctype functions are undefined for negative char
// values.
bool is_identifier(std::string_view name) {
  if (name.empty() || !std::islower(static_cast<unsigned char>(name.front()))) return false;
  return std::all_of(name.begin(), name.end(),
                     [](char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0; });
}

// Walks the placeholders of a text: calls `on_name` with each {name}, returns an error text for
// an unclosed brace or a literal %<digit> (Qt would take it for an argument).
template <class OnName>
std::optional<std::string> scan_placeholders(std::string_view text, OnName&& on_name) {
  // A percent sign before anything but a digit passes, as in "50 %". The scan stops at the first
  // error, so later names are not reported to `on_name`. The views handed out point into `text`,
  // which to_positional relies on.
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '%' && i + 1 < text.size() &&
        std::isdigit(static_cast<unsigned char>(text[i + 1]))) {
      return fmt::format("holds the literal sequence `%{}`", text[i + 1]);
    }
    if (text[i] != '{') continue;
    auto close = text.find('}', i);
    if (close == std::string_view::npos) return std::string("has an unclosed `{`");
    on_name(text.substr(i + 1, close - i - 1));
    i = close;
  }
  return std::nullopt;
}

void check_text(const TextEntry& entry, std::string_view code, std::vector<std::string>& problems) {
  const std::string& text = entry.text(code);
  auto where = fmt::format("`{}` [{}]", entry.key, code);
  if (text.empty()) {
    problems.push_back(where + " is empty");
    return;
  }
  std::map<std::string, int, std::less<>> seen;
  auto scan_error = scan_placeholders(text, [&](std::string_view name) {
    if (std::find(entry.args.begin(), entry.args.end(), name) == entry.args.end()) {
      problems.push_back(fmt::format("{} names the unknown argument `{}`", where, name));
    }
    ++seen[std::string(name)];
  });
  if (scan_error) problems.push_back(where + " " + *scan_error);
  // Each argument has to occur exactly once. After a scan error the counts cover only the part
  // before it: "%5 {n}" is reported for the literal sequence and also for holding `{n}` 0 times.
  for (const auto& arg : entry.args) {
    auto found = seen.find(arg);
    int count = found == seen.end() ? 0 : found->second;
    if (count != 1) {
      problems.push_back(
          fmt::format("{} holds `{{{}}}` {} times, expected once", where, arg, count));
    }
  }
}

}  // namespace

const std::string& TextEntry::text(std::string_view code) const {
  // The cast only lets both overloads share text_slot, which writes nothing; the result is const
  // again.
  return text_slot(const_cast<TextEntry&>(*this), code);
}

std::string& TextEntry::text(std::string_view code) {
  return text_slot(*this, code);
}

std::expected<std::vector<TextEntry>, std::string> parse_table(std::string_view json_text) {
  auto table = json::from_json<std::vector<TextEntry>>(json_text);
  if (!table) return std::unexpected(table.error().text());
  return std::move(*table);
}

std::vector<std::string> validate(const std::vector<TextEntry>& table) {
  std::vector<std::string> problems;
  // Filled completely before the second loop, because same_as may name an entry further down. On a
  // duplicate key emplace keeps the first entry, as resolve_aliases does too. Keys and pointers
  // refer into `table`.
  std::map<std::string_view, const TextEntry*> by_key;
  for (const auto& entry : table) {
    if (!is_identifier(entry.key)) problems.push_back(fmt::format("`{}` is no key", entry.key));
    if (!by_key.emplace(entry.key, &entry).second) {
      problems.push_back(fmt::format("`{}` appears twice", entry.key));
    }
    std::set<std::string_view> names;
    for (const auto& arg : entry.args) {
      if (!is_identifier(arg) || !names.insert(arg).second) {
        problems.push_back(
            fmt::format("`{}` has the bad or repeated argument `{}`", entry.key, arg));
      }
    }
  }
  for (const auto& entry : table) {
    if (!entry.same_as) {
      for (auto code : kLanguageCodes)
        check_text(entry, code, problems);
      continue;
    }
    auto target = by_key.find(*entry.same_as);
    if (target == by_key.end()) {
      problems.push_back(
          fmt::format("`{}` answers as the unknown key `{}`", entry.key, *entry.same_as));
    } else if (target->second->same_as || target->second->args != entry.args) {
      problems.push_back(fmt::format("`{}` cannot answer as `{}`", entry.key, *entry.same_as));
    }
    for (auto code : kLanguageCodes) {
      if (!entry.text(code).empty()) {
        problems.push_back(
            fmt::format("`{}` [{}] has a text of its own beside same_as", entry.key, code));
      }
    }
  }
  return problems;
}

std::vector<TextEntry> resolve_aliases(const std::vector<TextEntry>& table) {
  // Refers to the unchanged input rather than the copy, so the result does not depend on the order
  // of entries. Only one step is followed: an alias of an alias would receive its target's empty
  // texts.
  std::map<std::string_view, const TextEntry*> by_key;
  for (const auto& entry : table)
    by_key.emplace(entry.key, &entry);
  std::vector<TextEntry> resolved = table;
  for (auto& entry : resolved) {
    if (!entry.same_as) continue;
    auto target = by_key.find(*entry.same_as);
    // The entry then keeps its same_as and its own texts.
    if (target == by_key.end()) continue;
    for (auto code : kLanguageCodes)
      entry.text(code) = target->second->text(code);
    entry.same_as.reset();
  }
  return resolved;
}

std::expected<std::string, std::string> to_positional(std::string_view text,
                                                      const std::vector<std::string>& args) {
  std::string out;
  out.reserve(text.size());
  std::size_t copied = 0;
  std::optional<std::string> unknown;
  auto scan_error = scan_placeholders(text, [&](std::string_view name) {
    // The name is a view into `text`, so the pointer difference gives its offset, and one less is
    // the brace. For "Hi {b}!" with the arguments a, b the name is at 4 and start is 3: "Hi " and
    // "%2" are appended, copied becomes 3 + 1 + 2 = 6, and the tail "!" follows after the scan.
    auto start = static_cast<std::size_t>(name.data() - text.data()) - 1;
    out.append(text.substr(copied, start - copied));
    auto arg = std::find(args.begin(), args.end(), name);
    if (arg == args.end()) {
      // A later unknown name overwrites an earlier one, so the error names the last.
      unknown = std::string(name);
    } else {
      out += fmt::format("%{}", arg - args.begin() + 1);
    }
    copied = start + name.size() + 2;
  });
  if (scan_error) return std::unexpected("the text " + *scan_error);
  if (unknown)
    return std::unexpected(fmt::format("the text names the unknown argument `{}`", *unknown));
  out.append(text.substr(copied));
  return out;
}

namespace {

// Working byte by byte keeps UTF-8 intact, since the bytes of a multi-byte character never equal
// one of these five ASCII characters.
void append_xml_escaped(std::string& out, std::string_view text) {
  for (char c : text) {
    switch (c) {
      case '&':
        out += "&amp;";
        break;
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      case '"':
        out += "&quot;";
        break;
      case '\'':
        out += "&apos;";
        break;
      default:
        out += c;
    }
  }
}

}  // namespace

std::string write_ts(const std::vector<TextEntry>& resolved_table, std::string_view code) {
  std::string out =
      "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<!DOCTYPE TS>\n<TS version=\"2.1\" language=\"";
  out += code;
  out += "\">\n<context>\n    <name></name>\n";
  for (const auto& entry : resolved_table) {
    // Source and translation are numbered by the same argument list, so %1 means the same argument
    // in both even where a language puts the words in another order.
    auto source = to_positional(entry.en, entry.args);
    auto translation = to_positional(entry.text(code), entry.args);
    out += "    <message id=\"";
    append_xml_escaped(out, entry.key);
    out += "\">\n        <source>";
    append_xml_escaped(out, source ? *source : entry.en);
    out += "</source>\n        <translation>";
    append_xml_escaped(out, translation ? *translation : entry.text(code));
    out += "</translation>\n    </message>\n";
  }
  out += "</context>\n</TS>\n";
  return out;
}

}  // namespace tarn::locale
