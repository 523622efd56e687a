/*
 * Exercises the line a second start sends to the first instance: first encoding and decoding it,
 * then reading it out of a receive buffer. read_second_start has three kinds of result, which
 * shown() flattens into one string so that a table can compare them: no line yet, a decoded start,
 * or a refusal with its reason.
 */
#include <gtest/gtest.h>

#include "runner/second_start.h"

namespace tarn::runner {
namespace {

TEST(SecondStart, MessageRoundTripsAndBadOnesAreRefused) {
  SecondStart start{{"tarnxr://steamvr", "Grüße \"quoted\""}, true};
  // The encoded line carries its line break as the end mark, while decode_second_start takes the
  // text without it.
  QByteArray line = encode_second_start(start);
  EXPECT_TRUE(line.endsWith('\n'));
  auto decoded = decode_second_start(line.chopped(1));
  ASSERT_TRUE(decoded);
  EXPECT_EQ(*decoded, start);
  for (const char* bad :
       {"", "{}", "[1,2]", "{\"arguments\": [1], \"forward\": true}", "{\"arguments\": []"}) {
    EXPECT_FALSE(decode_second_start(QByteArray(bad))) << bad;
  }
}

struct ReadCase {
  const char* name;
  QByteArray received;
  // "waits", the arguments and "forward"/"raise" joined by '|', or the reason.
  std::string outcome;
};

// An empty optional means more bytes are needed. With no arguments the join gives just the last
// word, as in "raise".
std::string shown(const std::optional<std::expected<SecondStart, QString>>& read) {
  if (!read) return "waits";
  if (!*read) return read->error().toStdString();
  return ((*read)->arguments + QStringList{(*read)->forward ? "forward" : "raise"})
      .join('|')
      .toStdString();
}

TEST(SecondStart, FirstInstanceReadsOneLineOfTheLongestAtMost) {
  const QByteArray message = R"({"arguments":["tarnxr://webxr","b"],"forward":true})";
  // Blanks and the line break count towards the limit: three blanks, the message and the break
  // come to exactly `longest`, and a fourth blank pushes the break past it.
  const qsizetype longest = message.size() + 4;
  const std::string too_long = "the message is longer than " + std::to_string(longest) + " bytes";
  const ReadCase cases[] = {
      {"nothing yet", "", "waits"},
      {"a line not yet ended", message, "waits"},
      {"a whole line", message + "\n", "tarnxr://webxr|b|forward"},
      {"blanks around it and CR LF", "\t" + message + "\r\n", "tarnxr://webxr|b|forward"},
      {"what follows the line is not read", message + "\n{", "tarnxr://webxr|b|forward"},
      {"only come forward",
       R"({"arguments":[],"forward":false})"
       "\n",
       "raise"},
      {"not a message", "not json\n", "expected ident at line 1 column 2"},
      {"an empty line", "\n", "EOF while parsing a value at line 1 column 0"},
      {"the longest line", "   " + message + "\n", "tarnxr://webxr|b|forward"},
      {"the longest with no line break", QByteArray(longest, ' '), too_long},
      {"a line break one byte too late", "    " + message + "\n", too_long},
  };
  for (const auto& c : cases)
    EXPECT_EQ(shown(read_second_start(c.received, longest)), c.outcome) << c.name;
}

TEST(SecondStart, ReadsSixtyFourKibibytesByDefault) {
  // Waiting ends once the limit is filled without a line break: 65535 blanks still wait, 65536 are
  // refused.
  EXPECT_EQ(shown(read_second_start(QByteArray(kLongestSecondStart - 1, ' '))), "waits");
  EXPECT_EQ(shown(read_second_start(QByteArray(kLongestSecondStart, ' '))),
            "the message is longer than 65536 bytes");
}

}  // namespace
}  // namespace tarn::runner
