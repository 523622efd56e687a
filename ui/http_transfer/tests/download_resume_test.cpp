// The Content-Range answer a resumed download checks before it appends.

#include <gtest/gtest.h>

#include <ostream>

#include "http_transfer/download_resume.h"

namespace tarn::http {
namespace {

// One header and the result of parsing it; nullopt means that the header is refused.
struct RangeCase {
  const char* header;
  std::optional<ContentRange> expected;
};

// GoogleTest finds this by argument-dependent lookup and names a case by its header instead of
// dumping the struct's bytes.
void PrintTo(const RangeCase& c, std::ostream* out) {
  *out << '"' << c.header << '"';
}

class ContentRangeTest : public ::testing::TestWithParam<RangeCase> {};

TEST_P(ContentRangeTest, ReadsOnlyARangeInsideItsWhole) {
  EXPECT_EQ(parse_content_range(GetParam().header), GetParam().expected) << GetParam().header;
}

// Bytes count from zero, so a whole of 200 ends at 199: 100-199/200 passes and 100-200/200 does
// not. Blanks around the header are trimmed, and an unknown whole gives total 0.
INSTANTIATE_TEST_SUITE_P(
    Headers, ContentRangeTest,
    ::testing::Values(RangeCase{"bytes 100-199/200", ContentRange{100, 199, 200}},
                      RangeCase{" bytes 0-0/1 ", ContentRange{0, 0, 1}},
                      RangeCase{"bytes 100-199/*", ContentRange{100, 199, 0}},
                      RangeCase{"bytes 200-100/300", std::nullopt},
                      RangeCase{"bytes 100-199/150", std::nullopt},
                      RangeCase{"bytes 100-200/200", std::nullopt},
                      RangeCase{"bytes */200", std::nullopt},
                      RangeCase{"items 1-2/3", std::nullopt}, RangeCase{"", std::nullopt}));

}  // namespace
}  // namespace tarn::http
