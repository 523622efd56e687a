// The diagnostics manager's system figures against what the system's own tools say: the
// process's CPU share of all cores against getrusage, memory in use against `free -b`, the
// resident set against `ps -o rss=`.

#include <gtest/gtest.h>

#include <sys/resource.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <sstream>
#include <string>
#include <thread>

#include "engine/engine.h"
#include "platform_testing/scoped_env.h"
#include "platform_testing/temp_dir.h"
#include "plugins/diagonstic_manager/diagonstic_manager_plugin.h"
#include "plugins/resource_register/resource_register_plugin.h"

namespace orvale::plugins::diagonstic_manager {
namespace {

using namespace std::chrono_literals;

// Returns what the command writes to standard output. Standard error and the exit status are
// dropped, and a pipe that can't be opened gives an empty string, so callers notice a failed tool
// by its missing numbers.
std::string command_output(const std::string& command) {
  std::string text;
  if (FILE* pipe = ::popen(command.c_str(), "r")) {
    char buffer[512];
    // A line longer than 511 characters comes back in several pieces, which the appending joins
    // again.
    while (std::fgets(buffer, sizeof buffer, pipe) != nullptr)
      text += buffer;
    ::pclose(pipe);
  }
  return text;
}

// User plus system time summed over all threads of the process. One reading means little here; the
// test subtracts two.
std::chrono::microseconds process_cpu_time() {
  rusage usage{};
  ::getrusage(RUSAGE_SELF, &usage);
  const auto of = [](const timeval& t) {
    return std::chrono::seconds(t.tv_sec) + std::chrono::microseconds(t.tv_usec);
  };
  return of(usage.ru_utime) + of(usage.ru_stime);
}

// Keeps this thread busy for about `wall` of the steady clock.
void spin(std::chrono::milliseconds wall) {
  const auto until = std::chrono::steady_clock::now() + wall;
  volatile std::uint64_t sink = 0;
  while (std::chrono::steady_clock::now() < until)
    sink = sink + 1;
}

// Neither expectation stops the test. A missing series or value comes back as NaN, which also
// fails every comparison the caller makes with it.
double latest(engine::App& app, const char* path) {
  const engine::Diagnostic* series = app.world().resource<engine::DiagnosticsStore>().get(path);
  EXPECT_NE(series, nullptr) << path;
  EXPECT_TRUE(series != nullptr && series->value()) << path;
  return series != nullptr ? series->value().value_or(NAN) : NAN;
}

TEST(DiagnosticsFigures, MatchTheSystemsOwnTools) {
  const platform::testing::TempDir home{"orvale-diagnostics-figures-test"};
  const platform::testing::ScopedEnv config{"XDG_CONFIG_HOME", home.path().string()};
  engine::App app;
  app.world().resource_mut<engine::TimeUpdate>() = {.manual_step = 1s, .max_delta = 2s};
  app.add_plugins(resource_register::ResourceRegisterPlugin{}, DiagonsticManagerPlugin{});
  app.update();  // the first reading
  // Taken after the first update, so the measured span holds the spin and the second update.
  const auto cpu_before = process_cpu_time();
  const auto wall_before = std::chrono::steady_clock::now();
  spin(1000ms);
  app.update();
  const auto cpu_used = process_cpu_time() - cpu_before;
  const auto wall = std::chrono::steady_clock::now() - wall_before;

  const double cores = static_cast<double>(::sysconf(_SC_NPROCESSORS_ONLN));
  // One thread busy for 1 s of a 1 s span on 8 cores gives 100 * 1 / (8 * 1) = 12.5.
  const double expected_cpu = 100.0 * std::chrono::duration<double>(cpu_used).count() /
                              (cores * std::chrono::duration<double>(wall).count());
  EXPECT_NEAR(latest(app, "process/cpu_usage"), expected_cpu, 2.0);

  // free -b: "Mem:" total used free shared buff/cache available
  std::istringstream free(command_output("free -b"));
  std::string word;
  double total = 0, available = 0;
  // Skips the header words and stops for the figures after "Mem:"; the rest of the output falls
  // through the `continue`.
  while (free >> word) {
    if (word != "Mem:") continue;
    double used, unused, shared, cache;
    free >> total >> used >> unused >> shared >> cache >> available;
  }
  ASSERT_GT(total, 0.0);
  // Memory in use is total less available, not the `used` column: 16 GiB with 12 available is 25
  // %.
  EXPECT_NEAR(latest(app, "system/mem_usage"), 100.0 * (total - available) / total, 1.0);

  // The empty header in `rss=` leaves just the number, in KiB; 204800 becomes 200 MiB.
  const double rss_kib = std::stod(command_output("ps -o rss= -p " + std::to_string(::getpid())));
  EXPECT_NEAR(latest(app, "process/mem_usage"), rss_kib / 1024.0, 4.0);
  const double system_cpu = latest(app, "system/cpu_usage");
  EXPECT_GE(system_cpu, 0.0);
  EXPECT_LE(system_cpu, 100.0);
}

}  // namespace
}  // namespace orvale::plugins::diagonstic_manager
