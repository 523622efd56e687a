#pragma once

// A semantic version as VRto3D numbers its releases: one to three numbers, optional pre-release
// identifiers after "-" and build text after "+". Ordered by semver 2.0.0's precedence (build
// text never counts).

#include <compare>
#include <cstdint>
#include <expected>
#include <string>
#include <string_view>
#include <vector>

namespace vrto3d {

struct SemanticVersion {
  std::uint64_t major = 0;
  std::uint64_t minor = 0;
  std::uint64_t patch = 0;
  std::vector<std::string> pre_release;
  std::string build;

  // "1.2.3", "1.2.3-rc.1", "1.2.3-rc.1+build.5"
  std::string text() const;

  bool operator==(const SemanticVersion&) const = default;
  friend std::weak_ordering operator<=>(const SemanticVersion& a, const SemanticVersion& b);
};

// A version as VRto3D names it, lower-cased and trimmed, without one leading "v": " V1.9.0" is
// "1.9.0".
std::string version_name_text(std::string text);

// "4.1" is 4.1.0; an empty or malformed text is a format error naming the fault.
std::expected<SemanticVersion, std::string> parse_semantic_version(std::string_view text);

}  // namespace vrto3d
