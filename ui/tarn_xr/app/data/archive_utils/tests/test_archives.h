#pragma once

// The extraction tests' archives, written by Python's zipfile and tarfile (tests/make_zip.py,
// tests/make_tar.py), and what a folder holds, read without following links.

#include <sys/resource.h>

#include <filesystem>
#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace archive_utils::testing {

// Writes `entries` (make_zip.py's list) as the ZIP file `archive`; throws when Python fails.
void make_zip(const std::filesystem::path& archive, const nlohmann::json& entries);

// Writes `entries` (make_tar.py's list) as the gzip-compressed tar file `archive`.
void make_tar(const std::filesystem::path& archive, const nlohmann::json& entries);

// The names `unzip -Z1` lists for `archive`, in archive order.
std::vector<std::string> unzip_names(const std::filesystem::path& archive);

// Everything below `folder` by its path relative to it: "folder", "file: <content>" or
// "link: <target>".
std::map<std::string, std::string> folder_contents(const std::filesystem::path& folder);

// What `folder` holds but the entries named in `kept` and what lies below `output` (relative).
std::map<std::string, std::string> contents_outside(const std::filesystem::path& folder,
                                                    const std::vector<std::string>& kept,
                                                    const std::string& output);

std::string file_text(const std::filesystem::path& file);
void write_text(const std::filesystem::path& file, const std::string& text);

// A lower limit of this process (setrlimit's `resource`) while the object lives. A lower file
// size limit makes writes fail even for root, who writes into any folder; SIGXFSZ is ignored
// meanwhile, so the write returns EFBIG.
class ResourceLimit {
 public:
  ResourceLimit(int resource, rlim_t value);
  ~ResourceLimit();
  ResourceLimit(const ResourceLimit&) = delete;
  ResourceLimit& operator=(const ResourceLimit&) = delete;

 private:
  int resource_;
  rlimit saved_{};
  void (*saved_handler_)(int) = nullptr;
};

}  // namespace archive_utils::testing
