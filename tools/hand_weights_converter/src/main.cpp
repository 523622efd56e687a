// Converts the trained hand networks of the npm package @mediapipe/hands into our two weightpack
// files, checked against their expected layout:
//   hand_weights_converter <package folder> <palm weightpack> <landmark weightpack>

#include <fmt/format.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "packed_assets.h"
#include "weight_conversion.h"

namespace {

using hand_weights::ExpectedFile;

// Opens in binary mode so that no byte is translated. The returned vector owns the content, and an
// empty file gives an empty vector, not an error.
std::expected<std::vector<std::byte>, std::string> read_file(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::unexpected(fmt::format("cannot read {}", path.string()));
  std::vector<char> chars{std::istreambuf_iterator<char>(in), {}};
  std::vector<std::byte> bytes(chars.size());
  std::memcpy(bytes.data(), chars.data(), chars.size());
  return bytes;
}

// Truncation drops an earlier file's content, so a shorter weightpack leaves no old tail behind.
bool write_file(const std::filesystem::path& path, std::span<const std::byte> bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
  return static_cast<bool>(out);
}

// Converts and writes one network; the error names the network.
std::expected<void, std::string> convert(std::string_view network,
                                         std::span<const std::byte> tflite,
                                         std::span<const hand_detection::model::Layer> table,
                                         const ExpectedFile& expected,
                                         const std::filesystem::path& out) {
  // The whole file is built and checked in memory before the output is opened, so a failed
  // conversion leaves an existing file at `out` as it was.
  auto file = hand_weights::convert_network(tflite, table, expected);
  if (!file) return std::unexpected(fmt::format("{} network: {}", network, file.error()));
  if (!write_file(out, *file)) return std::unexpected(fmt::format("cannot write {}", out.string()));
  return {};
}

// The buffers read here must live until both conversions are done: `script` views into `loader`,
// and `palm` is a range inside `packed`, not a copy. All inputs are read before the first write,
// so a missing input changes neither output.
std::expected<void, std::string> run(const std::filesystem::path& package,
                                     const std::filesystem::path& palm_out,
                                     const std::filesystem::path& landmark_out) {
  auto packed = read_file(package / "hands_solution_packed_assets.data");
  if (!packed) return std::unexpected(packed.error());
  auto loader = read_file(package / "hands_solution_packed_assets_loader.js");
  if (!loader) return std::unexpected(loader.error());
  const std::string_view script(reinterpret_cast<const char*>(loader->data()), loader->size());
  auto palm = hand_weights::packed_asset(*packed, script, "palm_detection_full.tflite");
  if (!palm) return std::unexpected(palm.error());
  auto landmark = read_file(package / "hand_landmark_full.tflite");
  if (!landmark) return std::unexpected(landmark.error());
  namespace model = hand_detection::model;
  // The palm file is written before the landmark network is converted, so an error from the
  // landmark step leaves the new palm file in place.
  if (auto done = convert("palm", *palm, model::hand_detection::layers(), hand_weights::kPalmFile,
                          palm_out);
      !done) {
    return done;
  }
  return convert("landmark", *landmark, model::hand_landmark_full::layers(),
                 hand_weights::kLandmarkFile, landmark_out);
}

}  // namespace

int main(int argc, char** argv) {
  // Three arguments plus the program name make 4. The exit status tells the cases apart: 2 for a
  // wrong call, 1 for a failed conversion, 0 when both files are written.
  if (argc != 4) {
    fmt::print(stderr, "usage: {} <package folder> <palm weightpack> <landmark weightpack>\n",
               argv[0]);
    return 2;
  }
  if (auto done = run(argv[1], argv[2], argv[3]); !done) {
    fmt::print(stderr, "hand_weights_converter: {}\n", done.error());
    return 1;
  }
  return 0;
}
