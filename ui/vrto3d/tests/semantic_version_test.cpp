// Versions as VRto3D's settings file and releases give them, and their precedence.

#include <gtest/gtest.h>

#include <algorithm>
#include <random>

#include "vrto3d/semantic_version.h"

namespace vrto3d {
namespace {

// A text that does not parse fails the calling test, which then goes on with a default version
// instead of reading a value that is not there.
SemanticVersion parsed(std::string_view text) {
  auto version = parse_semantic_version(text);
  EXPECT_TRUE(version) << text << ": " << version.error();
  return version.value_or(SemanticVersion{});
}

TEST(SemanticVersion, ParsesOneToThreeNumbersPreReleaseAndBuild) {
  // Numbers left out become zero, so "4" is shown as "4.0.0". The first "+" starts the build text,
  // so the hyphen in "2.0+exp-sha.5114f85" does not begin a pre-release.
  const std::vector<std::pair<const char*, const char*>> cases = {
      {"3.9.1", "3.9.1"},
      {"4.1", "4.1.0"},
      {"4", "4.0.0"},
      {"1.0.0-dev", "1.0.0-dev"},
      {"1.0.0-rc.1+build.7", "1.0.0-rc.1+build.7"},
      {"2.0+exp-sha.5114f85", "2.0.0+exp-sha.5114f85"},
      {"1.0.0-x-y-z.--", "1.0.0-x-y-z.--"},
  };
  for (const auto& [text, shown] : cases)
    EXPECT_EQ(parsed(text).text(), shown) << text;
  EXPECT_EQ(parsed("1.0.0-dev").pre_release, (std::vector<std::string>{"dev"}));
}

TEST(SemanticVersion, MalformedTextIsAFormatError) {
  // The parser is strict: it takes no leading "v" or space, no empty part, no leading zero in a
  // numeric pre-release part such as "01", and no number too large to hold, such as the one with
  // twenty digits.
  for (const char* text :
       {"", "abc", "1.2.3.4", "1..2", "1.2.", "-1.0.0", "1.0.0-", "1.0.0-a..b", "1.0.0-01",
        "1.0.0+", "1.0.0-a_b", "1.0.0+a b", " 1.0.0", "v1.0.0", "99999999999999999999.0.0"})
    EXPECT_FALSE(parse_semantic_version(text)) << text;
}

TEST(SemanticVersion, PrecedenceFollowsTheChain) {
  // Each neighbour tests one rule: a longer pre-release beats its own beginning, a number ranks
  // below a word (alpha.1 before alpha.beta), numbers compare by value (beta.2 before beta.11),
  // and a release beats its pre-releases.
  const std::vector<std::string> chain = {"1.0.0-alpha", "1.0.0-alpha.1", "1.0.0-alpha.beta",
                                          "1.0.0-beta",  "1.0.0-beta.2",  "1.0.0-beta.11",
                                          "1.0.0-rc.1",  "1.0.0",         "1.0.1",
                                          "1.1.0",       "2.0.0",         "10.0.0"};
  std::vector<SemanticVersion> versions;
  for (const std::string& text : chain)
    versions.push_back(parsed(text));
  std::vector<SemanticVersion> shuffled = versions;
  // The fixed seed repeats the same shuffle on each run with a given standard library, so a
  // failure can be reproduced.
  std::shuffle(shuffled.begin(), shuffled.end(), std::mt19937(49));
  std::sort(shuffled.begin(), shuffled.end());
  EXPECT_EQ(shuffled, versions);
  // Checks that neighbours are strictly ordered, not merely equivalent.
  for (std::size_t i = 0; i + 1 < versions.size(); ++i)
    EXPECT_LT(versions[i], versions[i + 1]) << chain[i];
}

TEST(SemanticVersion, BuildTextNeverChangesTheOrder) {
  EXPECT_EQ(parsed("1.0.0+zzz") <=> parsed("1.0.0+aaa"), std::weak_ordering::equivalent);
  EXPECT_EQ(parsed("1.0.0-rc.1+9") <=> parsed("1.0.0-rc.1"), std::weak_ordering::equivalent);
  EXPECT_LT(parsed("1.0.0-rc.1+zzz"), parsed("1.0.0+aaa"));
  // Equality does compare the build text, so two versions can be equivalent in order and still
  // unequal; do not use one test in place of the other.
  EXPECT_NE(parsed("1.0.0+zzz"), parsed("1.0.0+aaa"));
}

}  // namespace
}  // namespace vrto3d
