/*
 * Generates seeded random JSON values, writes each one in both layouts and compares the text with
 * what Python's json.dumps makes of the same documents. Python gets the compact text, one document
 * per line, and returns both layouts in that form, so results are matched by line number. Writing
 * advances a generator's random state, so two generators with equal seeds are needed to give both
 * layouts the same document.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <vector>

#include "json/writer.h"
#include "json_testing/random_values.h"

namespace {

// Writes random documents (no 32-bit floats) with our writer and has Python's json module
// re-write each one: both layouts must come out byte for byte the same.
class RandomDocument {
 public:
  explicit RandomDocument(unsigned seed) : rng_(seed) {}

  // Emits one value and recurses for containers. Kinds 6 and 7 are the array and the object, so
  // past depth 4 the modulus of 6 leaves scalars and ends the recursion: values at depth 5 are
  // leaves.
  void write(json::Writer& w, int depth = 0) {
    const int kind = static_cast<int>(rng_() % (depth > 4 ? 6 : 8));
    switch (kind) {
      case 0:
        w.null();
        break;
      case 1:
        w.boolean(rng_() % 2 == 0);
        break;
      case 2:
        w.integer(static_cast<std::int64_t>(rng_()));
        break;
      case 3:
        w.unsigned_integer(rng_());
        break;
      case 4:
        w.f64(finite_double());
        break;
      case 5:
        w.string(text());
        break;
      case 6:
        w.begin_array();
        for (int i = 0, n = static_cast<int>(rng_() % 4); i < n; ++i)
          write(w, depth + 1);
        w.end_array();
        break;
      default:
        w.begin_object();
        for (int i = 0, n = static_cast<int>(rng_() % 4); i < n; ++i) {
          w.key(text() + std::to_string(i));  // distinct keys: Python keeps one of duplicates
          write(w, depth + 1);
        }
        w.end_object();
    }
  }

 private:
  double finite_double() {
    switch (rng_() % 4) {
      case 0:
        return static_cast<double>(static_cast<std::int32_t>(rng_()));
      case 1:
        return std::uniform_real_distribution<double>(-1, 1)(rng_);
      // Scales a number in [1, 2) by a power of two from -100 to 99, which reaches exponents the
      // uniform draw above hardly ever gives.
      case 2:
        return std::ldexp(std::uniform_real_distribution<double>(1, 2)(rng_),
                          static_cast<int>(rng_() % 200) - 100);
      default:
        return json::testing::finite<double>(rng_);
    }
  }

  std::string text() { return json::testing::awkward_text(rng_, 6); }

  std::mt19937_64 rng_;
};

constexpr const char* kRewrite = R"(
import json, sys
src, compact_out, pretty_out = sys.argv[1:4]
with open(src, encoding="utf-8") as f, open(compact_out, "w", encoding="utf-8") as c, open(pretty_out, "w", encoding="utf-8") as p:
    for line in f:
        value = json.loads(line)
        c.write(json.dumps(value, separators=(",", ":"), ensure_ascii=False) + "\n")
        p.write(json.dumps(value, indent=2, ensure_ascii=False).replace("\n", "\\n") + "\n")
)";

std::string read_file(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

std::vector<std::string> lines(const std::string& text) {
  std::vector<std::string> out;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);)
    out.push_back(line);
  return out;
}

// Mirrors the replace call in the script, so that both sides fold a pretty document into one line
// in the same way.
std::string escape_newlines(const std::string& s) {
  std::string out;
  for (char c : s)
    out += c == '\n' ? std::string("\\n") : std::string(1, c);
  return out;
}

TEST(PythonCompatibility, BothLayoutsMatchJsonDumps) {
  const char* python = std::getenv("TARN_PYTHON");
  ASSERT_TRUE(python && std::filesystem::exists(python)) << "no python3 at TARN_PYTHON";
  const auto dir =
      std::filesystem::temp_directory_path() / ("json_compat_" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);

  std::string compact_expected, pretty_expected;
  {
    // The enclosing block closes the stream, and so flushes it, before Python opens the file.
    std::ofstream src(dir / "src.jsonl", std::ios::binary);
    for (int i = 0; i < 2000; ++i) {
      RandomDocument doc(static_cast<unsigned>(i));
      json::Writer compact(json::Layout::Compact), pretty(json::Layout::Pretty);
      RandomDocument again(static_cast<unsigned>(i));
      doc.write(compact);
      again.write(pretty);
      src << compact.text() << "\n";
      compact_expected += compact.text() + "\n";
      pretty_expected += escape_newlines(pretty.text()) + "\n";
    }
  }
  { std::ofstream(dir / "rewrite.py") << kRewrite; }
  const std::string command = std::string(python) + " " + (dir / "rewrite.py").string() + " " +
                              (dir / "src.jsonl").string() + " " +
                              (dir / "compact.jsonl").string() + " " +
                              (dir / "pretty.jsonl").string();
  ASSERT_EQ(std::system(command.c_str()), 0) << command;

  const auto ours_compact = lines(compact_expected),
             theirs_compact = lines(read_file(dir / "compact.jsonl"));
  const auto ours_pretty = lines(pretty_expected),
             theirs_pretty = lines(read_file(dir / "pretty.jsonl"));
  // A raw newline inside a compact document would push this count above 2000. The equal sizes
  // checked next keep the indexing in the loop within range.
  ASSERT_EQ(ours_compact.size(), 2000u);
  ASSERT_EQ(theirs_compact.size(), ours_compact.size());
  ASSERT_EQ(theirs_pretty.size(), ours_pretty.size());
  for (std::size_t i = 0; i < ours_compact.size(); ++i) {
    // The index is also the seed: a mismatch in document 17 comes back with RandomDocument(17).
    ASSERT_EQ(ours_compact[i], theirs_compact[i]) << "document " << i;
    ASSERT_EQ(ours_pretty[i], theirs_pretty[i]) << "document " << i;
  }
  // Reached only when the assertions above pass; a failed ASSERT returns early and leaves the
  // files to look at.
  std::filesystem::remove_all(dir);
}

}  // namespace
