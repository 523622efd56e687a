#include "native_bridge/library.h"

#include <dlfcn.h>

namespace tarn::native {

BridgeResult<std::shared_ptr<Binding>> Binding::open(const std::filesystem::path& path) {
  const std::string description = "the native library " + path.string();
  if (!path.is_absolute()) {
    return std::unexpected(
        BridgeError{BridgeError::Kind::Load, description + ": the path is not absolute", {}});
  }
  std::error_code error;
  if (!std::filesystem::is_regular_file(path, error)) {
    return std::unexpected(
        BridgeError{BridgeError::Kind::Load, description + ": the file does not exist", {}});
  }
  // The library's threads and statics outlive every caller: it stays mapped until the end.
  void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE);
  if (!handle) {
    return std::unexpected(
        BridgeError{BridgeError::Kind::Load, description + ": cannot be opened: " + dlerror(), {}});
  }
  return std::shared_ptr<Binding>(new Binding(handle, description));
}

Binding::~Binding() {
  dlclose(handle_);
}

BridgeResult<void*> Binding::symbol(const std::string& name) {
  std::lock_guard lock(mutex_);
  if (const auto found = symbols_.find(name); found != symbols_.end()) return found->second;
  dlerror();
  void* address = dlsym(handle_, name.c_str());
  if (!address) {
    const char* why = dlerror();
    return std::unexpected(BridgeError{
        BridgeError::Kind::Load,
        "the symbol " + name + " is missing; the library may not be loaded correctly (" +
            description_ + "): " + (why ? why : "no such symbol"),
        {}});
  }
  symbols_[name] = address;
  return address;
}

BridgeResult<std::shared_ptr<const OpaqueType>> NativeLibWire::type(const std::string& name) {
  std::lock_guard lock(mutex_);
  if (const auto found = types_.find(name); found != types_.end()) return found->second;
  auto increment = binding_->function<abi::StrongCount>(abi::increment_symbol(name));
  if (!increment) return std::unexpected(increment.error());
  auto decrement = binding_->function<abi::StrongCount>(abi::decrement_symbol(name));
  if (!decrement) return std::unexpected(decrement.error());
  auto type =
      std::make_shared<const OpaqueType>(OpaqueType{name, *increment, *decrement, binding_});
  types_[name] = type;
  return type;
}

}  // namespace tarn::native
