#pragma once

// The native library opened by its absolute path, and the bridge's entry points in it, each
// looked up by name on first use and then kept.

#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <string>

#include "native_bridge/error.h"
#include "native_wire/abi.h"

namespace tarn::native {

class Binding {
 public:
  // Only a file at an absolute path is opened: never a bare name through the search path.
  static BridgeResult<std::shared_ptr<Binding>> open(const std::filesystem::path& path);
  ~Binding();
  Binding(const Binding&) = delete;
  Binding& operator=(const Binding&) = delete;

  // How the library was opened, for error texts.
  const std::string& description() const { return description_; }

  template <class F>
  BridgeResult<F> function(const std::string& name) {
    auto address = symbol(name);
    if (!address) return std::unexpected(address.error());
    return reinterpret_cast<F>(*address);
  }

 private:
  Binding(void* handle, std::string description)
      : handle_(handle), description_(std::move(description)) {}
  BridgeResult<void*> symbol(const std::string& name);

  void* handle_;
  std::string description_;
  std::mutex mutex_;
  std::map<std::string, void*> symbols_;
};

// The increment and decrement entry points of one opaque type, with the library they live in.
struct OpaqueType {
  std::string name;
  abi::StrongCount increment = nullptr;
  abi::StrongCount decrement = nullptr;
  std::shared_ptr<void> library;  // kept loaded while a handle of the type exists
};

// The two reference-count entry points per opaque type, found on first use.
class NativeLibWire {
 public:
  explicit NativeLibWire(std::shared_ptr<Binding> binding) : binding_(std::move(binding)) {}
  BridgeResult<std::shared_ptr<const OpaqueType>> type(const std::string& name);

 private:
  std::shared_ptr<Binding> binding_;
  std::mutex mutex_;
  std::map<std::string, std::shared_ptr<const OpaqueType>> types_;
};

}  // namespace tarn::native
