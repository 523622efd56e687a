// Packages from outside: any bytes unpack or fail with a text, and nothing lands outside the
// output folder.

#include "archive_utils/tar_extract.h"
#include "extraction_fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  return archive_utils::fuzzing::extract_input(data, size, "archive.tar", "tarnxr",
                                               archive_utils::extract_tar_to_disk);
}
