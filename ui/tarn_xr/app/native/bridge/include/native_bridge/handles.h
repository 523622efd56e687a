#pragma once

// The UI's hold on the library's objects: a handle owns one reference to its native object and
// gives it back when the last copy of the handle goes, or earlier when it is disposed.

#include <cstdint>
#include <memory>
#include <string>

#include "native_bridge/library.h"
#include "native_wire/functions.h"

namespace tarn::native {

class OpaqueHandle {
 public:
  OpaqueHandle(std::uint64_t pointer, std::int32_t external_size,
               std::shared_ptr<const OpaqueType> type)
      : pointer_(pointer), external_size_(external_size), type_(std::move(type)) {}
  ~OpaqueHandle() { release(); }
  OpaqueHandle(const OpaqueHandle&) = delete;
  OpaqueHandle& operator=(const OpaqueHandle&) = delete;

  std::uint64_t pointer() const { return pointer_; }
  std::int32_t external_size() const { return external_size_; }
  const OpaqueType& type() const { return *type_; }
  bool disposed() const { return pointer_ == 0; }
  // Gives the reference back now; the handle is disposed from then on.
  void release();

 private:
  std::uint64_t pointer_;
  std::int32_t external_size_;
  std::shared_ptr<const OpaqueType> type_;
};

template <class Tag>
class Handle {
 public:
  using tag = Tag;

  Handle() = default;  // disposed
  explicit Handle(std::shared_ptr<OpaqueHandle> handle) : handle_(std::move(handle)) {}

  bool disposed() const { return !handle_ || handle_->disposed(); }
  // Every copy is disposed with it.
  void dispose() const {
    if (handle_) handle_->release();
  }
  const std::shared_ptr<OpaqueHandle>& opaque() const { return handle_; }

  // The same native object held through the same handle.
  friend bool operator==(const Handle&, const Handle&) = default;

 private:
  std::shared_ptr<OpaqueHandle> handle_;
};

using GlassesServiceImpl = Handle<opaque::GlassesService>;
using VirtualDisplayImpl = Handle<opaque::VirtualDisplay>;
using CaptureTargetServiceImpl = Handle<opaque::CaptureTargetService>;
using VigemServiceImpl = Handle<opaque::VigemService>;
using SocketServiceImpl = Handle<opaque::SocketService>;
using OrvaleDisplaySetupManagerImpl = Handle<opaque::OrvaleDisplaySetupManager>;
using ArDisplaySetupStateImpl = Handle<opaque::ArDisplaySetupState>;

}  // namespace tarn::native
