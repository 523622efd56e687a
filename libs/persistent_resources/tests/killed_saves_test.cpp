#include <signal.h>

#include <chrono>
#include <filesystem>
#include <random>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "persistent_resources/load_or_reset.h"
#include "platform_testing/child_process.h"
#include "test_support.h"

namespace persistent_resources {
namespace {

using testing::Sample;

// The number of "saved N" lines so far, reading until `wanted` more came or the output ended.
int read_saves(platform::testing::ChildProcess& saver, int wanted, int& last_saved) {
  int read = 0;
  while (read < wanted) {
    const std::string line = saver.read_line(std::chrono::seconds(60));
    if (!line.starts_with("saved ")) break;
    last_saved = std::stoi(line.substr(6));
    ++read;
  }
  return read;
}

// A saver killed at any moment leaves a file that decodes and holds at least its last completed
// save; the next load leaves no temporary file behind.
TEST(KilledSaves, EveryFileDecodesAndNoneGoesBackToAnOlderSave) {
  testing::TempHome home;
  const std::filesystem::path folder = home.config() / "storage";
  const std::filesystem::path file = folder / "sample.json";
  std::mt19937 random(20261219);
  int last_saved = 0;
  int temporaries_seen = 0;
  for (int kill = 0; kill < 200; ++kill) {
    platform::testing::ChildProcess saver(TEST_SAVER, {folder.string()});
    // Kill after a random number of completed saves, at a random point of the next one (a save
    // takes milliseconds; the pause only picks the moment, nothing waits on it).
    const int saves = std::uniform_int_distribution<int>(1, 4)(random);
    ASSERT_EQ(read_saves(saver, saves, last_saved), saves) << saver.standard_error();
    std::this_thread::sleep_for(
        std::chrono::microseconds(std::uniform_int_distribution<int>(0, 30'000)(random)));
    saver.send_signal(SIGKILL);
    ASSERT_EQ(saver.wait_for_exit(std::chrono::seconds(60)), 128 + SIGKILL);

    for (const auto& entry : std::filesystem::directory_iterator(folder))
      temporaries_seen += entry.path().filename() != "sample.json";
    const auto stored = json::from_json<Sample>(testing::read_file(file));
    ASSERT_TRUE(stored) << "after kill " << kill << ": " << stored.error().text();
    ASSERT_GE(stored->count, last_saved) << "after kill " << kill;
  }
  // The next load removes what the cut saves left.
  auto sample = load_persistent_or_reset(folder, "sample", Sample{});
  EXPECT_GE(sample.get().count, last_saved);
  int left = 0;
  for (const auto& entry : std::filesystem::directory_iterator(folder))
    left += entry.path().filename() != "sample.json";
  EXPECT_EQ(left, 0);
  RecordProperty("temporaries_left_by_kills", temporaries_seen);
}

}  // namespace
}  // namespace persistent_resources
