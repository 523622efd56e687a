#pragma once

// A shared library loaded by absolute path, unloaded when its owner goes.

#include <expected>
#include <string>
#include <utility>

namespace platform {

class DynamicLibrary {
 public:
  // Resolves every symbol at once and keeps them to this library; the error is the loader's. A
  // path that is not absolute is refused, so the loader never searches its folders for a name.
  static std::expected<DynamicLibrary, std::string> open(const std::string& path);

  DynamicLibrary(DynamicLibrary&& other) noexcept;
  DynamicLibrary& operator=(DynamicLibrary&& other) noexcept;
  DynamicLibrary(const DynamicLibrary&) = delete;
  DynamicLibrary& operator=(const DynamicLibrary&) = delete;
  ~DynamicLibrary();

  std::expected<void*, std::string> symbol(const char* name) const;
  // The symbol as a function of type `Function` (a function pointer type).
  template <class Function>
  std::expected<Function, std::string> function(const char* name) const {
    auto address = symbol(name);
    if (!address) return std::unexpected(std::move(address.error()));
    return reinterpret_cast<Function>(*address);
  }

 private:
  explicit DynamicLibrary(void* handle) : handle_(handle) {}

  void* handle_ = nullptr;
};

}  // namespace platform
