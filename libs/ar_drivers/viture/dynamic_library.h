#pragma once

// A shared library loaded by path, unloaded when its owner goes.

#include <expected>
#include <string>

namespace ar_drivers::viture {

class DynamicLibrary {
 public:
  // Resolves every symbol at once and keeps them to this library; the error is the loader's.
  static std::expected<DynamicLibrary, std::string> open(const std::string& path);

  DynamicLibrary(DynamicLibrary&& other) noexcept;
  DynamicLibrary& operator=(DynamicLibrary&& other) noexcept;
  DynamicLibrary(const DynamicLibrary&) = delete;
  DynamicLibrary& operator=(const DynamicLibrary&) = delete;
  ~DynamicLibrary();

  std::expected<void*, std::string> symbol(const char* name) const;

 private:
  explicit DynamicLibrary(void* handle) : handle_(handle) {}

  void* handle_ = nullptr;
};

}  // namespace ar_drivers::viture
