// The engine's lines as the UI link reads them: framing, blank lines, drops and decoding.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "brisel/engine_lines.h"
#include "native_wire/codec.h"

namespace brisel {
namespace {

namespace native = tarn::native;
namespace cm = tarn::native::client_message;

// An outcome as text: the message's UI bytes in hex, or "dropped: " and why.
std::string shown(const Outcome<native::ClientMessage>& outcome) {
  // Messages and reasons both become plain strings, so one list can hold the expected outcomes in
  // order.
  if (!outcome) return "dropped: " + outcome.error();
  std::string hex;
  // Two digits per byte, the high half first: 0x2a gives "2a".
  for (auto byte : native::wire::encode<native::ClientMessage>(*outcome))
    hex += {"0123456789abcdef"[byte >> 4], "0123456789abcdef"[byte & 15]};
  return hex;
}

// The pieces are fed one after another. waiting is the number of bytes the reader must still hold
// at the end; 0 unless a case says otherwise.
struct Case {
  const char* name;
  std::vector<std::string> pieces;
  std::vector<std::string> outcomes;
  std::size_t waiting = 0;
};

TEST(EngineLineReader, GivesOneOutcomePerLineHoweverTheBytesArrive) {
  // A short limit lets the cases reach it with few bytes. The AddDisplay line has 30 characters,
  // so 34 spaces before it make exactly 64.
  const std::size_t longest = 64;
  const std::string ping = shown(native::ClientMessage(cm::Ping{}));
  const std::string added = shown(native::ClientMessage(cm::AddDisplay{1920, 1080}));
  // In the unfinished line, "Po with its opening quote makes the 3 waiting bytes. In the CR case
  // 58 spaces, 6 characters and the CR make 65, one over the limit, although the CR is no part of
  // the message.
  const Case cases[] = {
      {"lines in one piece", {"\"Ping\"\n{\"AddDisplay\":[1920.0,1080.0]}\n"}, {ping, added}},
      {"a line cut anywhere", {"\"Pi", "ng", "\"", "\n"}, {ping}},
      {"CR LF and blank lines", {"\r\n\n\"Ping\"\r\n\r\n"}, {ping}},
      {"a line not yet ended waits", {"\"Ping\"\n\"Po"}, {ping}, 3},
      {"a bad line is told and the next read",
       {"\"Nope\"\n\"Ping\"\n"},
       {"dropped: unknown variant `Nope`, expected one of `Ping`, `Pong`, `Connected`, "
        "`Disconnected`, `AddDisplay`, `RemoveAllDisplays`, `RemoveDisplay`, `CopyDisplay`, "
        "`BringAppToCurrentDisplay`, `CalibrationStarted`, `CalibrationComplete`, "
        "`GlassesFusionEvent`, `GlassesSettingsChanged` at line 1 column 6",
        ping}},
      {"invalid UTF-8 is a bad line",
       {"\"P\xffing\"\n"},
       {"dropped: invalid unicode code point at line 1 column 3"}},
      {"exactly the longest line is read",
       {std::string(34, ' ') + "{\"AddDisplay\":[1920.0,1080.0]}\n"},
       {added}},
      {"one byte more is dropped as soon as it is past",
       {std::string(65, 'x')},
       {"dropped: longer than 64 bytes"}},
      {"the rest of a dropped line is skipped to its end",
       {std::string(65, 'x'), std::string(100, 'y'), "z\n\"Ping\"\n"},
       {"dropped: longer than 64 bytes", ping}},
      {"a CR counts towards the longest line",
       {std::string(58, ' ') + "\"Ping\"\r\n"},
       {"dropped: longer than 64 bytes"}},
  };
  for (const auto& c : cases) {
    // A new reader for each case, so no bytes or skipped line carry over.
    EngineLineReader reader(longest);
    std::vector<std::string> outcomes;
    for (const auto& piece : c.pieces) {
      reader.feed(piece);
      // Taken dry after each piece, because one piece may end several lines or none.
      while (auto outcome = reader.take())
        outcomes.push_back(shown(*outcome));
    }
    EXPECT_EQ(outcomes, c.outcomes) << c.name;
    EXPECT_EQ(reader.waiting_bytes(), c.waiting) << c.name;
  }
}

TEST(EngineLineReader, KeepsAMebibytePerLineByDefault) {
  EngineLineReader reader;
  // Exactly the limit and no line end: the reader must go on waiting.
  reader.feed(std::string(line_framing::kLongestLine, ' '));
  EXPECT_FALSE(reader.take());
  // The byte past the limit is enough for the drop, without a newline, and the held bytes are
  // given up at once.
  reader.feed(" ");
  auto outcome = reader.take();
  ASSERT_TRUE(outcome);
  EXPECT_EQ(shown(*outcome), "dropped: longer than 1048576 bytes");
  EXPECT_EQ(reader.waiting_bytes(), 0u);
}

// The reason of a bad line quotes it: a long one is cut to its start and its length.
TEST(EngineLineReader, TheReasonOfALongBadLineIsCut) {
  EngineLineReader reader;
  // An unknown name of 5000 characters, which the parser's reason would quote in full.
  reader.feed("{\"" + std::string(5000, 'x') + "\":1}\n");
  auto outcome = reader.take();
  ASSERT_TRUE(outcome);
  ASSERT_FALSE(*outcome);
  const std::string& reason = outcome->error();
  // The note must begin right after the kept text, so its position equals the length of the cut.
  EXPECT_EQ(reason.find(" (the first 1024 of "), kLongestReason) << reason.substr(0, 200);
  EXPECT_TRUE(reason.ends_with(" bytes)")) << reason.substr(kLongestReason);
}

}  // namespace
}  // namespace brisel
