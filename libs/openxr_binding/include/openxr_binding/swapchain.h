#pragma once

// A session with its stereo swapchain (one image of two layers, a layer per eye), its images,
// and the choices made for it.

#include <array>
#include <memory>
#include <vector>

#include "openxr_binding/session.h"
#include "openxr_binding/session_config.h"

namespace openxr_binding {

class Swapchain {
 public:
  Swapchain(std::shared_ptr<SessionHandle> session, const OxrDispatch& fp, XrSwapchain swapchain)
      : session_(std::move(session)), fp_(&fp), swapchain_(swapchain) {}
  Swapchain(const Swapchain&) = delete;
  Swapchain& operator=(const Swapchain&) = delete;
  ~Swapchain() { fp_->destroy_swapchain(swapchain_); }
  XrSwapchain handle() const { return swapchain_; }

  // The acquired image's index.
  OxrResult<std::uint32_t> acquire();
  // Until the acquired image may be drawn into.
  OxrResult<void> wait();
  OxrResult<void> release();

 private:
  std::shared_ptr<SessionHandle> session_;
  const OxrDispatch* fp_;
  XrSwapchain swapchain_;
};

// The swapchain's images in the runtime's order, each of two layers (left eye, right eye); one
// list shared by both worlds.
struct OxrSwapchainImages {
  std::shared_ptr<const std::vector<VkImage>> images;
};

struct OxrCurrentSessionConfig {
  renderer::TextureFormat format;
  Resolution resolution;
};

struct OxrEnvironmentBlendModes {
  std::vector<XrEnvironmentBlendMode> offered;
  XrEnvironmentBlendMode chosen = XR_ENVIRONMENT_BLEND_MODE_OPAQUE;
};

struct OxrSessionObjects {
  VulkanSession session;
  std::shared_ptr<Swapchain> swapchain;
  OxrSwapchainImages images;
  OxrCurrentSessionConfig config;
  OxrEnvironmentBlendModes blend_modes;
};

// The session and its swapchain; on failure everything made so far is released again.
OxrResult<OxrSessionObjects> create_session_objects(const OxrInstance& instance, XrSystemId system,
                                                    const SessionGraphicsCreateInfo& graphics,
                                                    const OxrSessionCreateNextChain& chain,
                                                    const OxrSessionConfig& config);

}  // namespace openxr_binding
