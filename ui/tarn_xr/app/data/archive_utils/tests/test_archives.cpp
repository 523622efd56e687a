/*
 * Has Python scripts write test archives and turns what lies on disk into values a test can
 * compare. Archive contents arrive as JSON and go to a script as one argument; a script or `unzip`
 * that exits with an error becomes an exception. Folder trees are flattened into sorted maps from
 * relative path to text, so one comparison covers a whole extraction. ResourceLimit changes the
 * whole process, not just the object's user, until it is destroyed.
 */
#include "test_archives.h"

#include <algorithm>
#include <csignal>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "platform_testing/child_process.h"

namespace archive_utils::testing {

namespace fs = std::filesystem;

namespace {

void run_maker(const char* script, const fs::path& archive, const nlohmann::json& entries) {
  // The entries travel as a single argument, which Linux caps at 128 KiB, so big content has to be
  // described by a count rather than spelled out.
  const auto made = platform::testing::run_to_end(
      "/usr/bin/python3", {script, archive.string(), entries.dump()}, {}, std::chrono::minutes(2));
  if (made.status != 0)
    throw std::runtime_error(std::string(script) + " failed: " + made.standard_error);
}

}  // namespace

void make_zip(const fs::path& archive, const nlohmann::json& entries) {
  run_maker(MAKE_ZIP_SCRIPT, archive, entries);
}

void make_tar(const fs::path& archive, const nlohmann::json& entries) {
  run_maker(MAKE_TAR_SCRIPT, archive, entries);
}

std::vector<std::string> unzip_names(const fs::path& archive) {
  const auto listed = platform::testing::run_to_end("unzip", {"-Z1", archive.string()});
  if (listed.status != 0) throw std::runtime_error("unzip failed: " + listed.standard_error);
  std::vector<std::string> names;
  std::istringstream lines(listed.standard_output);
  for (std::string line; std::getline(lines, line);)
    names.push_back(line);
  return names;
}

std::map<std::string, std::string> folder_contents(const fs::path& folder) {
  std::map<std::string, std::string> contents;
  for (const fs::directory_entry& entry : fs::recursive_directory_iterator(folder)) {
    const std::string name = entry.path().lexically_relative(folder).string();
    // Links are tested first because is_directory follows them: a link to a folder would otherwise
    // be listed as "folder".
    if (entry.is_symlink()) {
      contents[name] = "link: " + fs::read_symlink(entry.path()).string();
    } else if (entry.is_directory()) {
      contents[name] = "folder";
    } else {
      contents[name] = "file: " + file_text(entry.path());
    }
  }
  return contents;
}

std::map<std::string, std::string> contents_outside(const fs::path& folder,
                                                    const std::vector<std::string>& kept,
                                                    const std::string& output) {
  auto contents = folder_contents(folder);
  std::erase_if(contents, [&](const auto& item) {
    // Names in `kept` must match whole, so keeping "drivers" still lets a stray "drivers/evil"
    // show.
    return std::find(kept.begin(), kept.end(), item.first) != kept.end() ||
           item.first.starts_with(output);
  });
  return contents;
}

std::string file_text(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void write_text(const fs::path& file, const std::string& text) {
  fs::create_directories(file.parent_path());
  std::ofstream(file, std::ios::binary) << text;
}

ResourceLimit::ResourceLimit(int resource, rlim_t value) : resource_(resource) {
  getrlimit(resource_, &saved_);
  rlimit limited = saved_;
  // Just the soft limit drops. The hard limit stays, so the destructor can raise the soft one
  // again without privileges.
  limited.rlim_cur = value;
  setrlimit(resource_, &limited);
  saved_handler_ = std::signal(SIGXFSZ, SIG_IGN);
}

ResourceLimit::~ResourceLimit() {
  // The limit goes back before the handler does, so the lowered limit is gone by the time SIGXFSZ
  // can act again.
  setrlimit(resource_, &saved_);
  std::signal(SIGXFSZ, saved_handler_);
}

}  // namespace archive_utils::testing
