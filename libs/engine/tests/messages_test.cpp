/*
 * Tests a message queue whose readers hold their own cursors, first bare and then through
 * MessageWriter and MessageReader in an App. Reading moves the caller's cursor and takes nothing
 * from the queue, so readers don't compete. A message survives the first update() after its write
 * and is dropped by the second, so a reader that comes later than that misses it. In the App cases
 * the frames do the ageing.
 */
#include "engine/messages.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/engine.h"

namespace messages_test {

using namespace engine;

struct Note {
  int id = 0;
};

std::vector<int> ids(MessageRange<Note> range) {
  std::vector<int> seen;
  for (const Note& note : range)
    seen.push_back(note.id);
  return seen;
}

TEST(Messages, EachReaderSeesEachMessageOnceInWriteOrder) {
  Messages<Note> queue;
  std::uint64_t first = 0;
  std::uint64_t second = 0;
  queue.write({1});
  queue.write({2});
  EXPECT_EQ(ids(queue.read(first)), (std::vector<int>{1, 2}));
  queue.write({3});
  EXPECT_EQ(ids(queue.read(first)), (std::vector<int>{3}));
  EXPECT_EQ(ids(queue.read(first)), std::vector<int>{});
  // unread counts without moving the cursor: the read below still gets all three.
  EXPECT_EQ(queue.unread(second), 3u);
  EXPECT_EQ(ids(queue.read(second)), (std::vector<int>{1, 2, 3})) << "its own cursor";
}

TEST(Messages, ReadingOneAtATimeLeavesTheRestForLater) {
  Messages<Note> queue;
  std::uint64_t cursor = 0;
  queue.write({1});
  // Puts message 1 on the far side of an update from 2 and 3, so read_one has to cross from the
  // older messages to the newer ones in write order.
  queue.update();
  queue.write({2});
  queue.write({3});
  std::vector<int> seen;
  seen.push_back(queue.read_one(cursor)->id);
  seen.push_back(queue.read_one(cursor)->id);
  EXPECT_EQ(queue.unread(cursor), 1u);
  EXPECT_EQ(ids(queue.read(cursor)), std::vector<int>{3});
  // Nothing is left after the read above, which read_one answers with a null pointer.
  EXPECT_EQ(queue.read_one(cursor), nullptr);
  EXPECT_EQ(seen, (std::vector<int>{1, 2})) << "the older update first";
}

// Message 1 is written before the first update and dropped by the second; 2 is written after the
// first and dropped by the third; 3 is written after the second and dropped by the fourth.
TEST(Messages, KeptForTwoUpdates) {
  Messages<Note> queue;
  std::uint64_t every_update = 0;
  std::uint64_t late = 0;
  std::uint64_t very_late = 0;
  queue.write({1});
  queue.update();
  queue.write({2});
  EXPECT_EQ(ids(queue.read(every_update)), (std::vector<int>{1, 2}));
  EXPECT_EQ(ids(queue.read(late)), (std::vector<int>{1, 2})) << "one update later";
  queue.update();
  queue.write({3});
  queue.update();
  // This reader already had 1 and 2, so it gets 3 alone because of its cursor, whereas very_late
  // gets 3 alone because the others are gone.
  EXPECT_EQ(ids(queue.read(every_update)), (std::vector<int>{3}));
  EXPECT_EQ(ids(queue.read(very_late)), (std::vector<int>{3})) << "1 and 2 were dropped";
  queue.update();
  EXPECT_EQ(queue.size(), 0u);
}

TEST(Messages, ACursorFromAReplacedQueueIsHarmless) {
  Messages<Note> old_queue;
  std::uint64_t cursor = 0;
  for (int i = 0; i < 5; ++i)
    old_queue.write({i});
  // The returned range is ignored, so read() itself has to move the cursor. Were it still 0, the
  // fresh queue would hand out 9 below.
  old_queue.read(cursor);
  Messages<Note> fresh;
  fresh.write({9});
  EXPECT_EQ(ids(fresh.read(cursor)), std::vector<int>{});
  EXPECT_EQ(fresh.unread(cursor), 0u);
}

// Readers and writers as system parameters, across frames of an app.
TEST(Messages, ReadersInAnAppMissNothingAndSkippingReadersMissOldMessages) {
  App app;
  app.add_message<Note>();
  struct Seen {
    std::vector<int> every_frame, every_third_frame;
    int frame = 0;
  };
  app.init_resource<Seen>();
  // Counts in First, ahead of the writer in Update, so the frames and the ids written are numbered
  // from 1.
  app.add_systems(First, named("count_frame", [](ResMut<Seen> seen) { ++seen->frame; }));
  app.add_systems(Update, named("write", [](MessageWriter<Note> notes, Res<Seen> seen) {
                    notes.write({seen->frame});
                  }));
  app.add_systems(PostUpdate, named("read_each", [](MessageReader<Note> notes, ResMut<Seen> seen) {
                    for (const Note& note : notes.read())
                      seen->every_frame.push_back(note.id);
                  }));
  // Registered after "write" in the same schedule, so it runs after it and sees the current
  // frame's message too.
  app.add_systems(Update, named("read_rarely", [](MessageReader<Note> notes, ResMut<Seen> seen) {
                    // Returns before read(), so the cursor stays where it was and unread messages
                    // pile up until they are dropped.
                    if (seen->frame % 3 != 0) return;
                    for (const Note& note : notes.read())
                      seen->every_third_frame.push_back(note.id);
                  }));
  for (int i = 0; i < 6; ++i)
    app.update();
  const Seen& seen = app.world().resource<Seen>();
  EXPECT_EQ(seen.every_frame, (std::vector<int>{1, 2, 3, 4, 5, 6}));
  // Runs in frames 3 and 6 after that frame's write: 1 and 4 were written two updates before.
  EXPECT_EQ(seen.every_third_frame, (std::vector<int>{2, 3, 5, 6}));
}

TEST(Messages, OnMessageRunsOnceForWhatArrivedAndRunOnceOnlyOnce) {
  App app;
  app.add_message<Note>();
  struct Seen {
    std::vector<int> gated_frames, once_frames;
    int frame = 0;
  };
  app.init_resource<Seen>();
  app.add_systems(First, named("count_frame", [](ResMut<Seen> seen) { ++seen->frame; }));
  // Two notes in frame 2, none in 3, one in 4; a note written after the gate is tested in frame
  // 5 opens it in frame 6.
  app.add_systems(PreUpdate, named("write", [](MessageWriter<Note> notes, Res<Seen> seen) {
                    if (seen->frame == 2) {
                      notes.write({1});
                      notes.write({2});
                    }
                    if (seen->frame == 4) notes.write({3});
                  }));
  app.add_systems(PostUpdate, named("write_late", [](MessageWriter<Note> notes, Res<Seen> seen) {
                    if (seen->frame == 5) notes.write({4});
                  }));
  // The two notes of frame 2 open the gate for a single run. They also count as seen from then on:
  // frame 3 stays shut although a message outlives one update.
  app.add_systems(Update, named("gated", [](ResMut<Seen> seen) {
                            seen->gated_frames.push_back(seen->frame);
                          }).run_if(on_message<Note>()));
  // The condition holds at its first test, in frame 1, and refuses the six frames after it.
  app.add_systems(Update, named("once", [](ResMut<Seen> seen) {
                            seen->once_frames.push_back(seen->frame);
                          }).run_if(run_once()));
  for (int i = 0; i < 7; ++i)
    app.update();
  const Seen& seen = app.world().resource<Seen>();
  EXPECT_EQ(seen.gated_frames, (std::vector<int>{2, 4, 6}));
  EXPECT_EQ(seen.once_frames, (std::vector<int>{1}));
}

}  // namespace messages_test
