#include "ar_driver_utils/ar_device_type.h"

#include <utility>

namespace ar_driver_utils {
namespace {

constexpr std::string_view kKelvinSign = "\xe2\x84\xaa";  // U+212A, lower-cases to "k"

// The text's full Unicode lower case, when that is plain ASCII. Besides A to Z, the Kelvin sign is
// the only character whose lower case is all ASCII; every other non-ASCII character keeps a
// non-ASCII one in its lower case (U+0130 becomes "i" and a combining dot), so such a text can
// match none of the ASCII words and gives nothing.
std::optional<std::string> ascii_lower_case(std::string_view text) {
  std::string lower;
  lower.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (static_cast<unsigned char>(c) < 0x80) {
      lower += (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
    } else if (text.substr(i, kKelvinSign.size()) == kKelvinSign) {
      lower += 'k';
      i += kKelvinSign.size() - 1;
    } else {
      return std::nullopt;
    }
  }
  return lower;
}

std::optional<ArDeviceType> kind_from_word(std::string_view word) {
  using namespace device_kind;
  const std::pair<std::string_view, ArDeviceType> words[] = {
      {"xreal", Xreal{}},
      {"xreal_one", XrealOne{}},
      {"rokid", Rokid{}},
      {"nreal", Nreal{}},
      {"rayneo", RayNeo{}},
      {"viture", Viture{}},
      {"vitureble", VitureBle{}},
      {"viture_ble", VitureBle{}},
      {"viture_adapter", VitureBle{}},
      {"openxr", OpenXR{}},
      {"remote", Remote{std::string(kDefaultRemoteAddress)}},
  };
  for (const auto& [name, kind] : words) {
    if (name == word) return kind;
  }
  return std::nullopt;
}

}  // namespace

std::optional<ArDeviceType> parse_ar_device_type(std::string_view text) {
  if (auto kind = json::from_json<ArDeviceType>(text)) return std::move(*kind);
  const auto lower = ascii_lower_case(text);
  if (!lower) return std::nullopt;
  return kind_from_word(*lower);
}

std::vector<ArDeviceType> auto_detect_kinds() {
  using namespace device_kind;
  return {Xreal{}, XrealOne{}, Viture{}, Rokid{}, RayNeo{}, Nreal{}, OpenXR{}};
}

}  // namespace ar_driver_utils
