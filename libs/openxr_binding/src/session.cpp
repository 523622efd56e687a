#include "openxr_binding/session.h"

namespace openxr_binding {

std::expected<VulkanSession, XrResult> create_vulkan_session(
    const OxrInstance& instance, XrSystemId system, const SessionGraphicsCreateInfo& graphics,
    const OxrSessionCreateNextChain& chain) {
  XrGraphicsBindingVulkanKHR binding{XR_TYPE_GRAPHICS_BINDING_VULKAN_KHR};
  binding.next = chain.head();
  binding.instance = graphics.instance;
  binding.physicalDevice = graphics.physical_device;
  binding.device = graphics.device;
  binding.queueFamilyIndex = graphics.queue_family_index;
  binding.queueIndex = graphics.queue_index;
  XrSessionCreateInfo info{XR_TYPE_SESSION_CREATE_INFO};
  info.next = &binding;
  info.systemId = system;
  XrSession session = XR_NULL_HANDLE;
  if (const XrResult r =
          instance.instance->fp().create_session(instance.instance->handle(), &info, &session);
      XR_FAILED(r)) {
    return std::unexpected(r);
  }
  auto shared = std::make_shared<SessionHandle>(instance.instance, session, graphics.keep_alive);
  return VulkanSession{shared, shared, shared};
}

}  // namespace openxr_binding
