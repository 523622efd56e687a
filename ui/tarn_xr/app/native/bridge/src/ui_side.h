#pragma once

// How the UI writes and reads handles: a handle sent in a call counts one more reference for
// the library, which gives it back when done; a handle received takes over the reference the
// library counted for it.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "native_bridge/error.h"
#include "native_bridge/handles.h"
#include "native_wire/codec.h"

namespace tarn::native {

class UiSide {
 public:
  template <class Tag>
  using handle = Handle<Tag>;

  explicit UiSide(NativeLibWire& wire) : wire_(wire) {}

  template <class Tag>
  void write_handle(wire::Writer& w, const Handle<Tag>& value) {
    if (value.disposed()) {
      fail({BridgeError::Kind::Disposed, "a disposed " + std::string(Tag::name) + " was used", {}});
      w.u64(0);
      return;
    }
    const OpaqueHandle& handle = *value.opaque();
    handle.type().increment(reinterpret_cast<const void*>(handle.pointer()));
    counted_.push_back(value.opaque());
    w.u64(handle.pointer());
  }

  template <class Tag>
  wire::Decoded<Handle<Tag>> read_handle(wire::Reader& r) {
    auto pointer = r.u64();
    if (!pointer) return std::unexpected(pointer.error());
    auto external_size = r.i32();
    if (!external_size) return std::unexpected(external_size.error());
    auto type = wire_.type(std::string(Tag::name));
    if (!type) {
      fail(type.error());
      return std::unexpected(
          wire::DecodeError{wire::DecodeError::Kind::OutOfRange, type.error().message});
    }
    return Handle<Tag>(std::make_shared<OpaqueHandle>(*pointer, *external_size, std::move(*type)));
  }

  // The call was not made: the references counted for it go back.
  void undo() {
    for (const auto& handle : counted_) {
      handle->type().decrement(reinterpret_cast<const void*>(handle->pointer()));
    }
    counted_.clear();
  }

  const std::optional<BridgeError>& failure() const { return failure_; }

 private:
  void fail(BridgeError error) {
    if (!failure_) failure_ = std::move(error);
  }

  NativeLibWire& wire_;
  std::vector<std::shared_ptr<OpaqueHandle>> counted_;
  std::optional<BridgeError> failure_;
};

}  // namespace tarn::native
