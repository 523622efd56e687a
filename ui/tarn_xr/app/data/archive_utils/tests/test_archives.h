#pragma once

// The extraction tests' archives, written by Python's zipfile (tests/make_zip.py), and what a
// folder holds, read without following links.

#include <filesystem>
#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace archive_utils::testing {

// Writes `entries` (make_zip.py's list) as the ZIP file `archive`; throws when Python fails.
void make_zip(const std::filesystem::path& archive, const nlohmann::json& entries);

// The names `unzip -Z1` lists for `archive`, in archive order.
std::vector<std::string> unzip_names(const std::filesystem::path& archive);

// Everything below `folder` by its path relative to it: "folder", "file: <content>" or
// "link: <target>".
std::map<std::string, std::string> folder_contents(const std::filesystem::path& folder);

std::string file_text(const std::filesystem::path& file);
void write_text(const std::filesystem::path& file, const std::string& text);

}  // namespace archive_utils::testing
