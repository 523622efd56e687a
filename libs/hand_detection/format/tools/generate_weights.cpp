// Writes the placeholder palm and landmark weight files: generate_weights <palm> <landmark>.

#include <cstdio>
#include <fstream>

#include "hand_detection/placeholder_weights.h"

namespace {

// A path that cannot be opened sets the stream's failbit; write then does nothing and the result
// is false.
bool write_file(const char* path, const std::vector<std::byte>& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
  return static_cast<bool>(out);
}

}  // namespace

// Exits with 2 for a wrong argument count and 1 for a failed write.
int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: %s <palm file> <landmark file>\n", argv[0]);
    return 2;
  }
  using namespace hand_detection;
  // || stops at the first failure: if the palm file fails, the landmark file is neither generated
  // nor written.
  if (!write_file(argv[1], placeholder_weightpack(model::hand_detection::layers(), kPalmSeed)) ||
      !write_file(argv[2],
                  placeholder_weightpack(model::hand_landmark_full::layers(), kLandmarkSeed))) {
    std::perror("generate_weights");
    return 1;
  }
  return 0;
}
