// The /proc parsers on sample texts and their damaged forms, and the readers on this process.

#include <gtest/gtest.h>

#include <sys/resource.h>

#include "platform/proc_figures.h"

namespace platform {
namespace {

// The total is 1181. The ninth field, 7, is guest time, which the kernel already includes in user
// time, so adding it would count it twice. Idle is 1000 + 20, and the cpu0 line must not
// contribute.
TEST(ProcStat, SumsTheFirstEightFieldsAndCountsIoWaitAsIdle) {
  const auto ticks =
      parse_proc_stat("cpu  100 5 50 1000 20 3 2 1 7 0\ncpu0 50 2 25 500 10 1 1 0 3 0\nintr 1 2\n");
  ASSERT_TRUE(ticks);
  EXPECT_EQ(ticks->total, 100u + 5 + 50 + 1000 + 20 + 3 + 2 + 1);
  EXPECT_EQ(ticks->idle, 1020u);
}

TEST(ProcStat, DamagedTextsGiveNothing) {
  // In turn: no text, just a single core's line, a field that is not a number, too few fields, and
  // no cpu line.
  for (const char* text : {"", "cpu0 1 2 3 4\n", "cpu  1 2 x 4\n", "cpu  1 2 3\n", "intr 1\n"}) {
    EXPECT_FALSE(parse_proc_stat(text)) << text;
  }
}

TEST(ProcMeminfo, TotalAndAvailableInBytes) {
  // The kernel's "kB" means 1024 bytes. MemFree stands between the two wanted lines, so they have
  // to be found by name.
  const auto memory = parse_proc_meminfo(
      "MemTotal:       16000000 kB\nMemFree:          100 kB\nMemAvailable:    4000000 kB\n");
  ASSERT_TRUE(memory);
  EXPECT_EQ(memory->total_bytes, 16000000ull * 1024);
  EXPECT_EQ(memory->available_bytes, 4000000ull * 1024);
  EXPECT_FALSE(parse_proc_meminfo("MemTotal: 10 kB\n")) << "no MemAvailable";
  EXPECT_FALSE(parse_proc_meminfo("MemTotal: ten kB\nMemAvailable: 1 kB\n"));
}

TEST(ProcSelfStat, UserAndSystemTicksAfterAnAwkwardName) {
  // The name is "a) b (c", so fields count from the last parenthesis; user 70 and system 30 are
  // the 14th and 15th of the line.
  EXPECT_EQ(parse_process_cpu_ticks("42 (a) b (c) S 1 42 42 0 -1 4194304 10 0 0 0 70 30 0 0 20\n"),
            100u);
  EXPECT_FALSE(parse_process_cpu_ticks("42 (short) S 1 2\n"));
  EXPECT_FALSE(parse_process_cpu_ticks("42 no name"));
}

TEST(ProcReaders, ThisProcessAndThisSystem) {
  const auto system = read_system_cpu_ticks();
  ASSERT_TRUE(system);
  EXPECT_GT(system->total, system->idle);
  const auto memory = read_system_memory();
  ASSERT_TRUE(memory);
  EXPECT_LE(memory->available_bytes, memory->total_bytes);
  const auto resident = read_process_resident_bytes();
  ASSERT_TRUE(resident);
  rusage usage{};
  ASSERT_EQ(getrusage(RUSAGE_SELF, &usage), 0);
  // The peak as getrusage counts it and the current set as statm does: the same order.
  const double peak = static_cast<double>(usage.ru_maxrss) * 1024;
  // The band is wide but still catches a wrong unit: taking 4 KiB pages for kilobytes would give a
  // quarter of the real size.
  EXPECT_GT(static_cast<double>(*resident), peak / 2);
  EXPECT_LT(static_cast<double>(*resident), peak * 2);
  // Just the presence is checked, since a young process may have used less than one tick.
  EXPECT_TRUE(read_process_cpu_ticks());
}

}  // namespace
}  // namespace platform
