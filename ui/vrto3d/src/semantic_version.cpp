/*
 * Parses, prints and orders semantic versions. parse_semantic_version cuts the text from the back,
 * first the build part, then the pre-release part, then the dotted numbers, and reports the first
 * problem as text. The ordering relies on checks made there, such as the ban on leading zeros.
 * Loosely written names are meant to pass through version_name_text first, since the parser itself
 * accepts neither blanks nor a leading v.
 */
#include "vrto3d/semantic_version.h"

#include <fmt/format.h>

#include <algorithm>
#include <cctype>
#include <charconv>

namespace vrto3d {

namespace {

bool is_digit(char c) {
  return c >= '0' && c <= '9';
}

bool is_identifier_char(char c) {
  return is_digit(c) || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '-';
}

// Empty text is not a number, which lets the parser reject "1..2" through this check alone.
bool all_digits(std::string_view text) {
  for (char c : text)
    if (!is_digit(c)) return false;
  return !text.empty();
}

// Keeps empty parts: "1..2" gives "1", "" and "2", and empty text gives one empty part. The views
// point into the caller's text and must not outlive it.
std::vector<std::string_view> split(std::string_view text, char separator) {
  std::vector<std::string_view> parts;
  for (;;) {
    const auto at = text.find(separator);
    parts.push_back(text.substr(0, at));
    if (at == std::string_view::npos) return parts;
    text.remove_prefix(at + 1);
  }
}

// Numeric identifiers compare as numbers (by length first, no leading zeros) and rank below
// alphanumeric ones, which compare by character code.
std::weak_ordering compare_identifier(std::string_view a, std::string_view b) {
  const bool a_number = all_digits(a);
  const bool b_number = all_digits(b);
  if (a_number && b_number) {
    // Without leading zeros the longer number is the larger, so 9 ranks below 10 and no identifier
    // can overflow an integer type.
    if (a.size() != b.size()) return a.size() <=> b.size();
    return a.compare(b) <=> 0;
  }
  if (a_number != b_number)
    return a_number ? std::weak_ordering::less : std::weak_ordering::greater;
  return a.compare(b) <=> 0;
}

}  // namespace

std::string SemanticVersion::text() const {
  std::string out = fmt::format("{}.{}.{}", major, minor, patch);
  for (std::size_t i = 0; i < pre_release.size(); ++i)
    out += (i == 0 ? "-" : ".") + pre_release[i];
  if (!build.empty()) out += "+" + build;
  return out;
}

// The build text takes no part, so versions that differ only there are equivalent, hence the weak
// ordering. When all shared identifiers match, the longer list wins: 1.0.0-alpha < 1.0.0-alpha.1 <
// 1.0.0.
std::weak_ordering operator<=>(const SemanticVersion& a, const SemanticVersion& b) {
  if (auto c = a.major <=> b.major; c != 0) return c;
  if (auto c = a.minor <=> b.minor; c != 0) return c;
  if (auto c = a.patch <=> b.patch; c != 0) return c;
  // A version with pre-release identifiers ranks below the same version without.
  if (a.pre_release.empty() != b.pre_release.empty())
    return a.pre_release.empty() ? std::weak_ordering::greater : std::weak_ordering::less;
  const std::size_t common = std::min(a.pre_release.size(), b.pre_release.size());
  for (std::size_t i = 0; i < common; ++i)
    if (auto c = compare_identifier(a.pre_release[i], b.pre_release[i]); c != 0) return c;
  return a.pre_release.size() <=> b.pre_release.size();
}

std::string version_name_text(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  const auto first = text.find_first_not_of(" \t\r\n");
  if (first == std::string::npos) return {};
  // Trimming comes before the prefix check, so " V4.1.0\n" becomes "4.1.0". Only one v is removed.
  text = text.substr(first, text.find_last_not_of(" \t\r\n") - first + 1);
  if (text.starts_with('v')) text.erase(0, 1);
  return text;
}

std::expected<SemanticVersion, std::string> parse_semantic_version(std::string_view text) {
  if (text.empty()) return std::unexpected(std::string("empty version text"));
  const std::string_view whole = text;
  const auto bad = [&](std::string_view why) {
    return std::unexpected(fmt::format("not a version \"{}\": {}", whole, why));
  };
  SemanticVersion version;
  // The build part goes first because it may hold dashes: in 1.2.0+a-b the dash must not start a
  // pre-release.
  if (const auto plus = text.find('+'); plus != std::string_view::npos) {
    const std::string_view build = text.substr(plus + 1);
    for (std::string_view part : split(build, '.')) {
      if (part.empty()) return bad("empty build identifier");
      for (char c : part)
        if (!is_identifier_char(c)) return bad("build text holds a character out of [0-9A-Za-z-]");
    }
    version.build = std::string(build);
    text = text.substr(0, plus);
  }
  if (const auto dash = text.find('-'); dash != std::string_view::npos) {
    for (std::string_view part : split(text.substr(dash + 1), '.')) {
      if (part.empty()) return bad("empty pre-release identifier");
      for (char c : part)
        if (!is_identifier_char(c))
          return bad("a pre-release identifier holds a character out of [0-9A-Za-z-]");
      if (all_digits(part) && part.size() > 1 && part[0] == '0')
        return bad("a numeric pre-release identifier has a leading zero");
      version.pre_release.emplace_back(part);
    }
    text = text.substr(0, dash);
  }
  const std::vector<std::string_view> numbers = split(text, '.');
  if (numbers.size() > 3) return bad("more than three numbers");
  // One to three numbers are accepted. For "4.1" the loop fills major and minor and leaves patch
  // at its initial value.
  std::uint64_t* fields[] = {&version.major, &version.minor, &version.patch};
  for (std::size_t i = 0; i < numbers.size(); ++i) {
    const std::string_view number = numbers[i];
    if (!all_digits(number)) return bad("expected a number");
    const auto [end, error] =
        std::from_chars(number.data(), number.data() + number.size(), *fields[i]);
    // The text is known to be all digits here, so a failure means the number does not fit in 64
    // bits.
    if (error != std::errc() || end != number.data() + number.size())
      return bad("a number is too large");
  }
  return version;
}

}  // namespace vrto3d
