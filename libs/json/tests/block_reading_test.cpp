// The reader's block scanners at every position of their blocks, and the reader's strings,
// whitespace and numbers where those blocks meet the end of the text.

#include <gtest/gtest.h>

#include <charconv>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "json/detail/scan.h"
#include "json/json.h"

namespace {

using json::scan::Width;

// Every scanner width this machine runs, byte by byte first as the plain definition.
std::vector<Width> widths() {
  // The list grows with kWidest: Byte alone, Byte and Word, or all three. A width the build does
  // not support is therefore never asked for.
  std::vector<Width> all = {Width::Byte};
  if constexpr (json::scan::kWidest != Width::Byte) all.push_back(Width::Word);
  if constexpr (json::scan::kWidest == Width::Sse2) all.push_back(Width::Sse2);
  return all;
}

std::size_t string_stop(Width w, std::string_view text, std::size_t pos) {
  // The width is a template argument and must be a constant, so this switch turns the run-time
  // value of the loops into one of the instantiations.
  switch (w) {
    case Width::Byte:
      return json::scan::string_stop<Width::Byte>(text, pos);
    case Width::Word:
      return json::scan::string_stop<Width::Word>(text, pos);
    case Width::Sse2:
      // Instantiated with kWidest, which is Sse2 whenever widths() lists that value.
      return json::scan::string_stop<json::scan::kWidest>(text, pos);
  }
  return 0;
}

std::size_t whitespace_end(Width w, std::string_view text, std::size_t pos) {
  switch (w) {
    case Width::Byte:
      return json::scan::whitespace_end<Width::Byte>(text, pos);
    case Width::Word:
      return json::scan::whitespace_end<Width::Word>(text, pos);
    case Width::Sse2:
      return json::scan::whitespace_end<json::scan::kWidest>(text, pos);
  }
  return 0;
}

// Bytes next to the stopping ones, which must not stop a string: blank, '!', '#', '[', ']', 'a',
// DEL and the bytes around the backslash.
constexpr char kPlain[] = " !#[]a\x7f\x5b\x5d";

std::string plain_run(std::size_t length) {
  std::string run;
  // The size of the array includes its terminating zero, which is left out because a zero byte
  // would stop the scan. The nine bytes repeat out of step with 8-byte and 16-byte blocks, so each
  // lands in different places of a block.
  for (std::size_t i = 0; i < length; ++i)
    run += kPlain[i % (sizeof kPlain - 1)];
  return run;
}

// Lengths that cover two 16-byte blocks and the words and bytes after them.
constexpr std::size_t kLongest = 48;

TEST(BlockScan, AStringStopsAtEachStoppingByteInEveryPositionOfABlock) {
  // The edges of each stopping group: the two special characters, the lowest and highest control
  // characters, and bytes with the high bit set up to 0xff. The blank in kPlain is the neighbour
  // just above 0x1f.
  const unsigned char stops[] = {'"', '\\', 0x00, 0x01, 0x1f, 0x80, 0xc3, 0xff};
  for (const Width w : widths()) {
    for (const unsigned char stop : stops) {
      for (std::size_t at = 0; at < kLongest; ++at) {
        // These lengths end the text just before, at and just after the edge of a word or a
        // 16-byte block, so the handling of the leftover bytes is covered too.
        for (const std::size_t after : {0u, 1u, 7u, 8u, 15u, 16u, 17u}) {
          for (const std::size_t from : {0u, 1u, 5u}) {
            // A scan that starts behind the stop could not find it.
            if (from > at) continue;
            std::string text = plain_run(at) + static_cast<char>(stop) + plain_run(after);
            // A second stop later on must not hide the first.
            if (after > 0) text.back() = '"';
            EXPECT_EQ(string_stop(w, text, from), at)
                << "width " << static_cast<int>(w) << " byte " << int{stop} << " at " << at
                << " then " << after << " from " << from;
          }
        }
      }
    }
  }
}

TEST(BlockScan, APlainStringRunsToTheEndOfTheText) {
  for (const Width w : widths()) {
    for (std::size_t length = 0; length <= kLongest; ++length) {
      const std::string text = plain_run(length);
      // When nothing stops the scan, the result is the size of the text.
      EXPECT_EQ(string_stop(w, text, 0), length) << static_cast<int>(w) << " " << length;
      // Starting at the very end must give the end back, also for an empty text.
      EXPECT_EQ(string_stop(w, text, length), length);
    }
  }
}

TEST(BlockScan, WhitespaceEndsAtTheFirstOtherByteInEveryPositionOfABlock) {
  // Neighbours of the four whitespace bytes, and bytes whose signed value is negative.
  const unsigned char others[] = {'x', '"', 0x00, 0x08, 0x0b, 0x0c, 0x1f, '!', 0x80, 0xff};
  const std::string blanks = " \n\t\r";
  for (const Width w : widths()) {
    for (const unsigned char other : others) {
      for (std::size_t at = 0; at < kLongest; ++at) {
        for (const std::size_t after : {0u, 1u, 9u, 16u}) {
          std::string text;
          for (std::size_t i = 0; i < at; ++i)
            text += blanks[i % blanks.size()];
          text += static_cast<char>(other);
          // Blanks after the other byte must not be counted: the scan has to end at the first byte
          // that differs, even when the rest of the block is whitespace.
          text += std::string(after, ' ');
          EXPECT_EQ(whitespace_end(w, text, 0), at)
              << static_cast<int>(w) << " byte " << int{other} << " at " << at;
        }
      }
      const std::string all_blank(kLongest, '\t');
      // Starts inside the run, so the blocks do not line up with the beginning of the text, and no
      // other byte ends it.
      EXPECT_EQ(whitespace_end(w, all_blank, 3), kLongest);
    }
  }
}

// The reader's outcome for a string value, with its position.
std::string read_string(const std::string& text) {
  // The prefix keeps a string that was read apart from an error text.
  auto value = json::from_json<std::string>(text);
  return value ? "ok:" + *value : value.error().text();
}

std::string at_column(const std::string& message, std::size_t column) {
  // Fits texts without a line break, where the column is simply a count of bytes.
  return message + " at line 1 column " + std::to_string(column);
}

TEST(BlockReading, StringErrorsKeepTheirPositionsAcrossBlocks) {
  const std::string control = "control character (\\u0000-\\u001F) found while parsing a string";
  for (std::size_t at = 0; at < kLongest; ++at) {
    const std::string before = plain_run(at);
    struct Case {
      std::string text;
      std::string expected;
    } cases[] = {
        {'"' + before + '\x01' + plain_run(20) + '"', at_column(control, at + 2)},
        {'"' + before + '\x1f', at_column(control, at + 2)},
        {'"' + before + "\xff" + plain_run(20) + '"',
         at_column("invalid unicode code point", at + 2)},
        {'"' + before + "\xc3", at_column("invalid unicode code point", at + 2)},
        {'"' + before + "\xe2\x82", at_column("invalid unicode code point", at + 2)},
        {'"' + before, at_column("EOF while parsing a string", at + 1)},
        {'"' + before + '\\', at_column("EOF while parsing a string", at + 2)},
        {'"' + before + "\\q\"", at_column("invalid escape", at + 3)},
        {'"' + before + "\\u00", at_column("EOF while parsing a string", at + 5)},
        {'"' + before + "\\u12" + plain_run(20), at_column("invalid escape", at + 6)},
    };
    for (const Case& c : cases)
      EXPECT_EQ(read_string(c.text), c.expected) << "at " << at;
  }
}

TEST(BlockReading, StringsWithEscapesAndUtf8CrossBlocks) {
  const std::string utf8[] = {"\xc3\xa9", "\xe2\x82\xac", "\xf0\x9f\x98\x80"};
  for (std::size_t at = 0; at < kLongest; ++at) {
    const std::string before = plain_run(at);
    // The two runs always add up to 48 bytes, so what stands between them moves through every
    // position of the blocks.
    const std::string after = plain_run(kLongest - at);
    // Without an escape the reader can return a view of the text; the next checks make it copy.
    EXPECT_EQ(read_string('"' + before + after + '"'), "ok:" + before + after);
    EXPECT_EQ(read_string('"' + before + "\\n" + after + "\\\"\""),
              "ok:" + before + '\n' + after + '"');
    EXPECT_EQ(read_string('"' + before + "\\u00e9" + after + "\\ud83d\\ude00\""),
              "ok:" + before + "\xc3\xa9" + after + "\xf0\x9f\x98\x80");
    for (const std::string& character : utf8) {
      EXPECT_EQ(read_string('"' + before + character + after + '"'),
                "ok:" + before + character + after);
      // The leading \t sends the same characters through the scratch buffer, so both ways of
      // building the result are compared.
      EXPECT_EQ(read_string("\"\\t" + before + character + after + '"'),
                "ok:\t" + before + character + after);
    }
  }
}

TEST(BlockReading, WhitespaceRunsOfEveryLengthBetweenTokens) {
  for (std::size_t length = 0; length < kLongest; ++length) {
    std::string blank;
    for (std::size_t i = 0; i < length; ++i)
      blank += " \t\r"[i % 3];
    const std::string list = blank + '[' + blank + '1' + blank + ',' + blank + "2" + blank + ']';
    auto value = json::from_json<std::vector<int>>(list + blank);
    ASSERT_TRUE(value) << value.error().text();
    EXPECT_EQ(*value, (std::vector<int>{1, 2}));
    // The x comes after list.size() + length bytes, so its column is one more.
    EXPECT_EQ(json::from_json<std::vector<int>>(list + blank + 'x').error().text(),
              at_column("trailing characters", list.size() + length + 1));
    // Without its closing bracket the text has list.size() - 1 + length bytes, and the error at
    // the end has that column.
    EXPECT_EQ(
        json::from_json<std::vector<int>>(list.substr(0, list.size() - 1) + blank).error().text(),
        at_column("EOF while parsing a list", list.size() - 1 + length));
    EXPECT_EQ(json::from_json<std::vector<int>>("[1,\n" + blank + "x]").error().text(),
              "expected value at line 2 column " + std::to_string(length + 1));
  }
}

// Every float form reads as from_chars reads it, bit for bit, whether or not it takes the
// short way through one exact multiplication or division.
TEST(BlockReading, NumbersReadAsFromCharsReadsThem) {
  const char* texts[] = {
      "0.0",
      "-0.0",
      "0.1",
      "59.94",
      "1.100000023841858",
      "-1920.5",
      "3840.0",
      "1e22",
      "1e23",
      "1.5e-10",
      "2.5E+3",
      "-4.35e0",
      "1e-22",
      "1e-23",
      "0.000001",
      "9007199254740992.0",
      "9007199254740993.0",
      "18446744073709551615.5",
      "123456789012345678901234567890",
      "0.30000000000000004",
      "1.7976931348623157e308",
      "4.9e-324",
      "1e-400",
      "-1e-400",
      "123456789e-30",
      "-9223372036854775809",
      "-0",
  };
  for (const char* text : texts) {
    json::Reader reader(text);
    // read_number expects the cursor on the first byte of a number, which this check makes sure
    // of.
    ASSERT_TRUE(reader.peek());
    auto number = reader.read_number();
    ASSERT_TRUE(number) << text << ": " << number.error().text();
    // The integers in the list must be floats as well: one has too many digits for 64 bits, one is
    // just below the signed range, and "-0" needs its sign.
    ASSERT_EQ(number->kind, json::Number::Kind::Float) << text;
    double expected = 0;
    const auto [end, ec] = std::from_chars(text, text + std::strlen(text), expected);
    // from_chars does not store a value when it is out of range. The texts in the list for which
    // that is certain, 1e-400 and its negative, are too small, so a zero with the sign of the text
    // is expected.
    if (ec == std::errc::result_out_of_range) expected = text[0] == '-' ? -0.0 : 0.0;
    std::uint64_t got_bits, expected_bits;
    std::memcpy(&got_bits, &number->f, sizeof got_bits);
    std::memcpy(&expected_bits, &expected, sizeof expected_bits);
    // Comparing bits tells -0.0 from 0.0, which == treats as equal, and shows an error in the last
    // binary digit.
    EXPECT_EQ(got_bits, expected_bits) << text;
    // The whole text must be consumed, whichever way the value was computed.
    EXPECT_EQ(reader.offset(), std::strlen(text)) << text;
  }
}

}  // namespace
