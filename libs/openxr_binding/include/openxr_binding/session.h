#pragma once

// An OpenXR session over the shared Vulkan device. The session, its frame waiter and its frame
// stream share the one XrSession, destroyed with the last of them; each holds the instance.

#include <memory>
#include <vector>

#include "openxr_binding/instance.h"
#include "openxr_binding/vulkan_graphics.h"

namespace openxr_binding {

// Structures chained into xrCreateSession after the graphics binding: owned copies, each
// appended one linked from the one before it.
class OxrSessionCreateNextChain {
 public:
  template <class T>
  void append(const T& structure) {
    auto copy = std::make_shared<T>(structure);
    copy->next = nullptr;
    auto* header = reinterpret_cast<XrBaseOutStructure*>(copy.get());
    if (!structures_.empty()) structures_.back()->next = header;
    structures_.push_back(header);
    owned_.push_back(std::move(copy));
  }
  // The structure of `type` appended first, to be changed in place; null when there is none.
  template <class T>
  T* find(XrStructureType type) {
    for (XrBaseOutStructure* structure : structures_) {
      if (structure->type == type) return reinterpret_cast<T*>(structure);
    }
    return nullptr;
  }
  std::size_t size() const { return structures_.size(); }
  // The first structure appended; null when there is none.
  const void* head() const { return structures_.empty() ? nullptr : structures_.front(); }

 private:
  std::vector<XrBaseOutStructure*> structures_;
  std::vector<std::shared_ptr<void>> owned_;
};

class SessionHandle {
 public:
  SessionHandle(std::shared_ptr<InstanceHandle> instance, XrSession session,
                std::shared_ptr<const void> keep_alive)
      : keep_alive_(std::move(keep_alive)), instance_(std::move(instance)), session_(session) {}
  SessionHandle(const SessionHandle&) = delete;
  SessionHandle& operator=(const SessionHandle&) = delete;
  ~SessionHandle() { instance_->fp().destroy_session(session_); }
  XrSession handle() const { return session_; }
  const std::shared_ptr<InstanceHandle>& instance() const { return instance_; }

 private:
  std::shared_ptr<const void> keep_alive_;  // released last: the graphics device
  std::shared_ptr<InstanceHandle> instance_;
  XrSession session_;
};

struct VulkanSession {
  std::shared_ptr<SessionHandle> session;
  std::shared_ptr<SessionHandle> frame_waiter;
  std::shared_ptr<SessionHandle> frame_stream;
};

std::expected<VulkanSession, XrResult> create_vulkan_session(
    const OxrInstance& instance, XrSystemId system, const SessionGraphicsCreateInfo& graphics,
    const OxrSessionCreateNextChain& chain);

}  // namespace openxr_binding
