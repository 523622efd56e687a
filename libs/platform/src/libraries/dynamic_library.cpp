/*
 * Loads a shared library by absolute path, looks up its symbols and unloads it when the owning
 * object goes.
 */
#include "platform/dynamic_library.h"

#include <dlfcn.h>

#include <utility>

namespace platform {
namespace {

std::string loader_error() {
  const char* text = dlerror();
  return text ? text : "unknown loader error";
}

}  // namespace

std::expected<DynamicLibrary, std::string> DynamicLibrary::open(const std::string& path) {
  // dlopen would search the library folders for a bare name, and would stop reading at an embedded
  // null.
  if (!path.starts_with('/') || path.find('\0') != std::string::npos) {
    return std::unexpected("not an absolute path: " + path);
  }
  void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!handle) return std::unexpected(loader_error());
  return DynamicLibrary(handle);
}

DynamicLibrary::DynamicLibrary(DynamicLibrary&& other) noexcept
    : handle_(std::exchange(other.handle_, nullptr)) {}

DynamicLibrary& DynamicLibrary::operator=(DynamicLibrary&& other) noexcept {
  // The handle held before passes to other, whose destructor closes it.
  std::swap(handle_, other.handle_);
  return *this;
}

DynamicLibrary::~DynamicLibrary() {
  if (handle_) dlclose(handle_);
}

std::expected<void*, std::string> DynamicLibrary::symbol(const char* name) const {
  // Clears an older message, so that loader_error below reports this lookup.
  dlerror();
  void* address = dlsym(handle_, name);
  if (!address) return std::unexpected(loader_error());
  return address;
}

}  // namespace platform
