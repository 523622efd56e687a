#pragma once

// A private temporary folder for files handed to Python, removed with the object.

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <span>
#include <string>

namespace hand_detection::testing {

class ScratchDir {
 public:
  explicit ScratchDir(const std::string& name)
      : path_(std::filesystem::temp_directory_path() / (name + "_" + std::to_string(::getpid()))) {
    std::filesystem::create_directories(path_);
  }
  ~ScratchDir() { std::filesystem::remove_all(path_); }
  ScratchDir(const ScratchDir&) = delete;
  ScratchDir& operator=(const ScratchDir&) = delete;

  template <typename T>
  std::string write(const std::string& name, std::span<const T> data) const {
    const auto file = path_ / name;
    std::ofstream(file, std::ios::binary)
        .write(reinterpret_cast<const char*>(data.data()),
               static_cast<std::streamsize>(data.size_bytes()));
    return file.string();
  }

  std::string file(const std::string& name) const { return (path_ / name).string(); }

 private:
  std::filesystem::path path_;
};

// The interpreter named by TARN_PYTHON, or empty when it is missing.
inline std::string python() {
  const char* p = std::getenv("TARN_PYTHON");
  return p && std::filesystem::exists(p) ? std::string(p) : std::string();
}

}  // namespace hand_detection::testing
