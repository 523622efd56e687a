// Saves the sample record in a loop until killed, for the killed-saves test: each value counts
// up, and "saved N" follows once save N is complete.

#include <cstdio>
#include <filesystem>
#include <string>

#include <spdlog/spdlog.h>

#include "persistent_resources/load_or_reset.h"
#include "test_support.h"

int main(int argc, char** argv) {
  if (argc != 2) return 2;
  // Standard output carries only the saves, and what the loader prints of a damaged file.
  spdlog::set_level(spdlog::level::off);
  using persistent_resources::testing::Sample;
  auto sample = persistent_resources::load_persistent_or_reset(std::filesystem::path(argv[1]),
                                                               "sample", Sample{});
  // A long label makes each save long enough for kills to land inside it.
  const std::string label(256 * 1024, 'x');
  for (int count = sample.get().count + 1;; ++count) {
    if (!sample.set(Sample{count, label, 1.0f})) return 1;
    std::printf("saved %d\n", count);
    std::fflush(stdout);
  }
}
