/*
 * Feeds byte streams cut at various places into a LineFramer and compares the frames that come out
 * with the expected ones. A table covers whole streams through frames_of(), mostly around the
 * default cap, where one byte decides between a kept and a dropped line. Two further tests drive
 * the framer directly, because they also check waiting_bytes() between feeds.
 */
#include "line_framing/line_framer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace line_framing {
namespace {

const Frame kTooLong = std::unexpected(LineTooLong{});

// Takes all ready frames after each feed, as a reader of a live stream would. The result keeps
// their order but not which feed completed them.
std::vector<Frame> frames_of(const std::vector<std::string>& feeds) {
  LineFramer framer;
  std::vector<Frame> frames;
  for (const std::string& bytes : feeds) {
    framer.feed(bytes);
    while (auto frame = framer.take())
      frames.push_back(std::move(*frame));
  }
  return frames;
}

// Short lines as they are, long ones by length, so that a failure stays readable.
std::string describe(const std::vector<Frame>& frames) {
  std::string text;
  for (const Frame& frame : frames) {
    if (!frame)
      text += "<too long> ";
    else if (frame->size() > 32)
      text += "<" + std::to_string(frame->size()) + " bytes> ";
    else
      text += "\"" + *frame + "\" ";
  }
  return text;
}

std::string bytes(std::size_t count, char c = 'a') {
  return std::string(count, c);
}

TEST(LineFramer, CutsLinesAsTheyComplete) {
  // In the row with 2 MiB in pieces, the first half MiB is kept, the second piece brings the line
  // to 1.5 MiB and drops it, and the third only ends it at its '\n', so "Pi starts a new line.
  const struct {
    const char* name;
    std::vector<std::string> feeds;
    std::vector<Frame> frames;
  } cases[] = {
      {"two lines in one feed", {"\"Ping\"\n\"Exit\"\n"}, {"\"Ping\"", "\"Exit\""}},
      {"a line split across feeds", {"\"Pi", "n", "g\"\n\"Ex", "it\"\n"}, {"\"Ping\"", "\"Exit\""}},
      {"an unterminated line waits", {"\"Ping\"\n\"Ex"}, {"\"Ping\""}},
      {"empty lines are lines", {"\n\n"}, {"", ""}},
      {"a carriage return stays", {"\"Ping\"\r\n\r", "\n"}, {"\"Ping\"\r", "\r"}},
      {"exactly the cap", {bytes(kLongestLine) + "\n"}, {bytes(kLongestLine)}},
      {"exactly the cap over two feeds",
       {bytes(kLongestLine), "\nok\n"},
       {bytes(kLongestLine), "ok"}},
      {"one byte past the cap", {bytes(kLongestLine + 1) + "\nok\n"}, {kTooLong, "ok"}},
      {"one byte past the cap in the last feed",
       {bytes(kLongestLine), "a\nok\n"},
       {kTooLong, "ok"}},
      {"a carriage return counts", {bytes(kLongestLine) + "\r\nok\n"}, {kTooLong, "ok"}},
      {"2 MiB then a good line",
       {bytes(2 * kLongestLine) + "\n\"Ping\"\n"},
       {kTooLong, "\"Ping\""}},
      {"2 MiB in pieces then a good line",
       {bytes(kLongestLine / 2), bytes(kLongestLine), bytes(kLongestLine / 2) + "\n\"Pi", "ng\"\n"},
       {kTooLong, "\"Ping\""}},
      {"two long lines in a row",
       {bytes(kLongestLine + 1) + "\n" + bytes(kLongestLine + 1) + "\nok\n"},
       {kTooLong, kTooLong, "ok"}},
      {"a good line before a long one",
       {"ok\n" + bytes(kLongestLine + 1) + "\n"},
       {"ok", kTooLong}},
  };
  for (const auto& c : cases) {
    const std::vector<Frame> frames = frames_of(c.feeds);
    // Compares inside EXPECT_TRUE so that a failure prints the short form from describe() and not
    // lines of a MiB or more.
    EXPECT_TRUE(frames == c.frames)
        << c.name << ": " << describe(frames) << "instead of " << describe(c.frames);
  }
}

TEST(LineFramer, AnUnterminatedStreamNeverGrowsPastTheCapAndIsToldOnce) {
  LineFramer framer;
  const std::string chunk = bytes(64 * 1024, 'x');
  std::vector<Frame> frames;
  // The first 16 chunks fill the cap exactly and are kept; the 17th passes it, empties the buffer
  // and queues the one frame, and the other 47 add nothing.
  for (int i = 0; i < 64; ++i) {  // 4 MiB without a line end
    framer.feed(chunk);
    EXPECT_LE(framer.waiting_bytes(), kLongestLine);
    while (auto frame = framer.take())
      frames.push_back(std::move(*frame));
  }
  EXPECT_TRUE(frames == std::vector<Frame>{kTooLong}) << describe(frames);
  EXPECT_EQ(framer.waiting_bytes(), 0u);

  // The first '\n' ends the dropped line without a second frame, and the last three bytes wait as
  // a new line.
  framer.feed("xx\n\"Ping\"\n\"Ex");
  EXPECT_EQ(framer.take(), Frame("\"Ping\""));
  EXPECT_FALSE(framer.take());
  EXPECT_EQ(framer.waiting_bytes(), 3u);
}

TEST(LineFramer, AnUnterminatedLineUpToTheCapIsKept) {
  // With a cap of 8, eight bytes are not past it, so the line waits whole until its '\n' arrives.
  LineFramer framer(8);
  framer.feed("12345678");
  EXPECT_FALSE(framer.take());
  EXPECT_EQ(framer.waiting_bytes(), 8u);
  framer.feed("\n");
  EXPECT_EQ(framer.take(), Frame("12345678"));
}

}  // namespace
}  // namespace line_framing
