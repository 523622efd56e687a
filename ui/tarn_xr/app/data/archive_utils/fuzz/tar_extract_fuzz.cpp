// Archives from outside: any bytes unpack or fail with a text, and nothing lands outside the
// output folder.

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>

#include "archive_utils/tar_extract.h"

namespace {

namespace fs = std::filesystem;

// One folder for the whole run, removed at its end.
struct WorkFolder {
  WorkFolder() {
    std::string name = (fs::temp_directory_path() / "tar-extract-fuzz-XXXXXX").string();
    if (mkdtemp(name.data()) == nullptr) std::abort();
    path = name;
  }
  ~WorkFolder() {
    std::error_code ignored;
    fs::remove_all(path, ignored);
  }
  fs::path path;
};

const fs::path& work_folder() {
  static const WorkFolder folder;
  return folder.path;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const fs::path archive = work_folder() / "archive.tar";
  const fs::path output = work_folder() / "out" / "tarnxr";
  std::ofstream(archive, std::ios::binary | std::ios::trunc)
      .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  (void)archive_utils::extract_tar_to_disk(archive, output, "tarnxr",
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
