#pragma once

// Archives from outside, for each format's fuzzer: any bytes unpack or fail with a text, and
// nothing lands outside the output folder.

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>

#include "archive_utils/zip_extract.h"

namespace archive_utils::fuzzing {

// One folder for the whole run, removed at its end.
struct WorkFolder {
  WorkFolder() {
    std::string name = (std::filesystem::temp_directory_path() / "extract-fuzz-XXXXXX").string();
    if (mkdtemp(name.data()) == nullptr) std::abort();
    path = name;
  }
  ~WorkFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(path, ignored);
  }
  std::filesystem::path path;
};

// Writes the input as the archive `name`, unpacks it with `extract` (archive, output folder,
// top folder, limits) below "out/<top_folder>", and aborts when anything lands elsewhere.
template <typename Extract>
int extract_input(const std::uint8_t* data, std::size_t size, const char* name,
                  const char* top_folder, Extract extract) {
  namespace fs = std::filesystem;
  static const WorkFolder work;
  const fs::path archive = work.path / name;
  const fs::path output = work.path / "out" / top_folder;
  std::ofstream(archive, std::ios::binary | std::ios::trunc)
      .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  (void)extract(archive, output, top_folder,
                ExtractLimits{.max_entries = 64, .max_unpacked_bytes = 1 << 20});
  for (const fs::directory_entry& entry : fs::directory_iterator(work.path)) {
    if (entry.path() != archive && entry.path().filename() != "out") std::abort();
  }
  if (fs::exists(work.path / "out")) {
    for (const fs::directory_entry& entry : fs::directory_iterator(work.path / "out")) {
      if (entry.path() != output) std::abort();
    }
  }
  fs::remove_all(work.path / "out");
  return 0;
}

}  // namespace archive_utils::fuzzing
