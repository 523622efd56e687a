#pragma once

// A fresh folder for one test under the system's temporary folder, removed with everything in it
// when the object goes.

#include <filesystem>
#include <string_view>

namespace platform::testing {

class TempDir {
 public:
  // The folder's name starts with `prefix`. Throws std::runtime_error when it cannot be made.
  explicit TempDir(std::string_view prefix = "tarn");
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

}  // namespace platform::testing
