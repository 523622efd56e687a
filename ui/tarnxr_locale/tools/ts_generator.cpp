// tarnxr_ts_generator <table.json> <output folder>: checks the text table and writes
// tarnxr_<code>.ts for each of the seven languages. Any problem of the table fails the build.

#include <fmt/format.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "tarnxr_locale/text_table.h"

namespace {

// The stream's state is tested once, after writing; a failed open leaves it failed as well, so
// both faults give false.
bool write_file(const std::filesystem::path& path, const std::string& content) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << content;
  return static_cast<bool>(out);
}

}  // namespace

// Returns 2 for a wrong call and 1 for a table that cannot be read, parsed or accepted, or an
// output that cannot be written.
int main(int argc, char** argv) {
  if (argc != 3) {
    fmt::print(stderr, "usage: {} <table.json> <output folder>\n", argv[0]);
    return 2;
  }
  std::ifstream in(argv[1], std::ios::binary);
  if (!in) {
    fmt::print(stderr, "cannot read {}\n", argv[1]);
    return 1;
  }
  std::stringstream text;
  text << in.rdbuf();
  auto table = tarn::locale::parse_table(text.str());
  if (!table) {
    fmt::print(stderr, "{}: {}\n", argv[1], table.error());
    return 1;
  }
  auto problems = tarn::locale::validate(*table);
  // All problems are printed before stopping, so one run names everything to correct.
  for (const auto& problem : problems)
    fmt::print(stderr, "{}: {}\n", argv[1], problem);
  if (!problems.empty()) return 1;

  // Comes after validation, which has by then refused aliases to unknown keys. write_ts is given
  // only entries with their own texts.
  auto resolved = tarn::locale::resolve_aliases(*table);
  std::filesystem::path folder = argv[2];
  std::filesystem::create_directories(folder);
  for (auto code : tarn::locale::kLanguageCodes) {
    auto path = folder / fmt::format("tarnxr_{}.ts", code);
    if (!write_file(path, tarn::locale::write_ts(resolved, code))) {
      fmt::print(stderr, "cannot write {}\n", path.string());
      return 1;
    }
  }
  return 0;
}
