// ZIP archives from outside: any bytes unpack or fail with a text, and nothing lands outside the
// output folder.

#include "archive_utils/zip_extract.h"
#include "extraction_fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  return archive_utils::fuzzing::extract_input(data, size, "archive.zip", "vrto3d",
                                               archive_utils::extractZipToDisk);
}
