/*
 * Turns text made of keys, values and nested brace blocks into a tree of KeyValue. One Reader
 * walks the text a single time: read_pairs pulls tokens from next, calls itself for a block, and
 * hands the first error straight up together with a line number. The position and line counter are
 * shared by all steps, so a Reader serves one pass only. The finished tree is searched with find,
 * which ignores letter case.
 */
#include "vrto3d/key_values.h"

#include <fmt/format.h>

#include <strings.h>

namespace vrto3d {

namespace {

class Reader {
 public:
  explicit Reader(std::string_view text) : text_(text) {}

  std::expected<std::vector<KeyValue>, KeyValuesError> read_all() {
    std::vector<KeyValue> pairs;
    if (auto ok = read_pairs(pairs, 0, false); !ok) return std::unexpected(ok.error());
    return pairs;
  }

 private:
  enum class Token { Text, Open, Close, End };

  std::unexpected<KeyValuesError> fail(std::string message) const {
    return std::unexpected(KeyValuesError{line_, std::move(message)});
  }

  void skip_blanks_and_comments() {
    while (pos_ < text_.size()) {
      const char c = text_[pos_];
      if (c == '\n') {
        ++line_;
        ++pos_;
      } else if (c == ' ' || c == '\t' || c == '\r' || c == '\f' || c == '\v') {
        ++pos_;
      } else if (text_.substr(pos_, 2) == "//") {
        while (pos_ < text_.size() && text_[pos_] != '\n')
          ++pos_;
      } else {
        return;
      }
    }
  }

  // A bare word ends at a blank, a brace or a quote, so key{ yields a word and then an opening
  // brace. Two slashes start a comment only where a token could start: a//b stays one word. The
  // out text is touched only when the token is text.
  std::expected<Token, KeyValuesError> next(std::string& out) {
    skip_blanks_and_comments();
    if (pos_ >= text_.size()) return Token::End;
    const char c = text_[pos_];
    if (c == '{' || c == '}') {
      ++pos_;
      return c == '{' ? Token::Open : Token::Close;
    }
    out.clear();
    if (c == '"') return quoted(out);
    while (pos_ < text_.size()) {
      const char b = text_[pos_];
      if (b == ' ' || b == '\t' || b == '\r' || b == '\n' || b == '{' || b == '}' || b == '"')
        break;
      out.push_back(b);
      ++pos_;
    }
    return Token::Text;
  }

  std::expected<Token, KeyValuesError> quoted(std::string& out) {
    // An unclosed quote runs to the end of the text, so the error reports the line where it opened
    // instead of the last one.
    const std::size_t opened_on = line_;
    ++pos_;
    while (pos_ < text_.size()) {
      const char c = text_[pos_++];
      if (c == '"') return Token::Text;
      if (c == '\n') ++line_;
      if (c != '\\') {
        out.push_back(c);
        continue;
      }
      if (pos_ >= text_.size()) break;
      const char escaped = text_[pos_++];
      switch (escaped) {
        case 'n':
          out.push_back('\n');
          break;
        case 't':
          out.push_back('\t');
          break;
        case '\\':
          out.push_back('\\');
          break;
        case '"':
          out.push_back('"');
          break;
        // An unknown escape keeps its backslash, so \S in a Windows path comes out as \S.
        default:
          out.push_back('\\');
          out.push_back(escaped);
      }
    }
    return std::unexpected(
        KeyValuesError{opened_on, "a quoted text is not closed before the end of the text"});
  }

  // Appends pairs in text order and keeps duplicate keys. in_block decides which ending is legal:
  // the top level stops at the end of the text, a block at its closing brace.
  std::expected<void, KeyValuesError> read_pairs(std::vector<KeyValue>& pairs, std::size_t depth,
                                                 bool in_block) {
    std::string token;
    for (;;) {
      auto kind = next(token);
      if (!kind) return std::unexpected(kind.error());
      if (*kind == Token::End) {
        if (in_block) return fail("unexpected end of text inside a block");
        return {};
      }
      if (*kind == Token::Close) {
        if (!in_block) return fail("a closing brace without its opening one");
        return {};
      }
      if (*kind == Token::Open) return fail("a block without a key");
      KeyValue pair;
      // Copied now, because the next call overwrites token with the value.
      pair.key = token;
      auto value = next(token);
      if (!value) return std::unexpected(value.error());
      if (*value == Token::End) return fail(fmt::format("the key \"{}\" has no value", pair.key));
      if (*value == Token::Close) return fail(fmt::format("the key \"{}\" has no value", pair.key));
      if (*value == Token::Text) {
        pair.text = token;
      } else {
        // Bounds the recursion. The top level is depth 0, so with a limit of 3 two nested blocks
        // pass and a third is refused.
        if (depth + 1 >= kKeyValuesDepthLimit)
          return fail(fmt::format("blocks nested deeper than {}", kKeyValuesDepthLimit));
        pair.is_block = true;
        if (auto ok = read_pairs(pair.children, depth + 1, true); !ok) return ok;
      }
      pairs.push_back(std::move(pair));
    }
  }

  std::string_view text_;
  std::size_t pos_ = 0;
  std::size_t line_ = 1;
};

}  // namespace

// Returns the first match among direct children, or null. Comparing lengths first rules out
// prefixes and keeps strncasecmp inside name, which need not end in a zero byte.
const KeyValue* KeyValue::find(std::string_view name) const {
  for (const KeyValue& child : children) {
    if (child.key.size() == name.size() &&
        strncasecmp(child.key.data(), name.data(), name.size()) == 0)
      return &child;
  }
  return nullptr;
}

std::string to_string(const KeyValuesError& error) {
  return fmt::format("line {}: {}", error.line, error.message);
}

std::expected<std::vector<KeyValue>, KeyValuesError> parse_key_values(std::string_view text) {
  return Reader(text).read_all();
}

}  // namespace vrto3d
