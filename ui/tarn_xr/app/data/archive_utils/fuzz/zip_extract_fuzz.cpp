// Archives from outside: any bytes unpack or fail with a text, and nothing lands outside the
// output folder.

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "archive_utils/zip_extract.h"

namespace {

namespace fs = std::filesystem;

const fs::path& work_folder() {
  static const fs::path folder = [] {
    std::string name = (fs::temp_directory_path() / "zip-extract-fuzz-XXXXXX").string();
    if (mkdtemp(name.data()) == nullptr) std::abort();
    return fs::path(name);
  }();
  return folder;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const fs::path archive = work_folder() / "archive.zip";
  const fs::path output = work_folder() / "out" / "vrto3d";
  std::ofstream(archive, std::ios::binary | std::ios::trunc)
      .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  (void)archive_utils::extractZipToDisk(archive, output, "vrto3d",
                                        {.max_entries = 64, .max_unpacked_bytes = 1 << 20});
  for (const fs::directory_entry& entry : fs::directory_iterator(work_folder())) {
    if (entry.path() != archive && entry.path().filename() != "out") std::abort();
  }
  if (fs::exists(work_folder() / "out")) {
    for (const fs::directory_entry& entry : fs::directory_iterator(work_folder() / "out")) {
      if (entry.path() != output) std::abort();
    }
  }
  fs::remove_all(work_folder() / "out");
  return 0;
}
