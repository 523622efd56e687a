/*
 * Gets a Vulkan instance and device for the renderer, either made by the OpenXR runtime or, as a
 * fallback, by plain Vulkan calls. Both paths fill the same instance create info, make an
 * instance, find a physical device, and then share one routine that checks its version, creates
 * the device through a callback and has the renderer adopt the result. Ownership follows the same
 * path: the library handle moves into the object that destroys device and instance, and that
 * object ends up behind the shared context pointer. Failures along the way unwind what has been
 * made so far.
 */
#include "openxr_binding/vulkan_graphics.h"

#include <dlfcn.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <string>

#include "log_target.h"
#include "openxr_binding/formats.h"

namespace openxr_binding {
namespace {

constexpr const char* base_device_extensions[] = {
    "VK_KHR_swapchain", "VK_KHR_draw_indirect_count", "VK_KHR_timeline_semaphore",
    "VK_KHR_imageless_framebuffer", "VK_KHR_image_format_list"};

std::string xr_version_text(XrVersion version) {
  return fmt::format("{}.{}.{}", XR_VERSION_MAJOR(version), XR_VERSION_MINOR(version),
                     XR_VERSION_PATCH(version));
}

// The system's Vulkan loader, opened by its name, with its entry point.
class VulkanLoader {
 public:
  static OxrResult<VulkanLoader> open() {
    VulkanLoader loader;
    // RTLD_LOCAL keeps the library's symbols out of the global scope, so its functions are reached
    // through the entry point looked up below.
    loader.library_ = dlopen("libvulkan.so.1", RTLD_NOW | RTLD_LOCAL);
    if (loader.library_ == nullptr) {
      return std::unexpected(oxr_error::Init{VulkanLoadingError{dlerror()}});
    }
    loader.get_instance_proc_addr_ = reinterpret_cast<PFN_vkGetInstanceProcAddr>(
        dlsym(loader.library_, "vkGetInstanceProcAddr"));
    if (loader.get_instance_proc_addr_ == nullptr) {
      return std::unexpected(
          oxr_error::Init{VulkanLoadingError{"vkGetInstanceProcAddr not found in libvulkan.so.1"}});
    }
    return loader;
  }
  // Taking the handle and leaving null behind means just one object closes the library. The
  // function pointer can simply be copied, as it stays valid while the new owner keeps the library
  // open.
  VulkanLoader(VulkanLoader&& other) noexcept
      : library_(std::exchange(other.library_, nullptr)),
        get_instance_proc_addr_(other.get_instance_proc_addr_) {}
  VulkanLoader& operator=(VulkanLoader&&) = delete;
  ~VulkanLoader() {
    if (library_ != nullptr) dlclose(library_);
  }
  PFN_vkGetInstanceProcAddr get_instance_proc_addr() const { return get_instance_proc_addr_; }

 private:
  VulkanLoader() = default;
  void* library_ = nullptr;
  PFN_vkGetInstanceProcAddr get_instance_proc_addr_ = nullptr;
};

// The instance and device the runtime made for us; destroyed device first.
class SharedVulkanObjects {
 public:
  SharedVulkanObjects(VulkanLoader loader, VkInstance instance)
      : loader_(std::move(loader)), instance_(instance) {}
  SharedVulkanObjects(const SharedVulkanObjects&) = delete;
  SharedVulkanObjects& operator=(const SharedVulkanObjects&) = delete;
  // The destroy functions are looked up through the loader, which as a member is closed only after
  // this body has run. Without a device, as when its creation failed, just the instance is
  // destroyed.
  ~SharedVulkanObjects() {
    const auto get = loader_.get_instance_proc_addr();
    if (device_ != VK_NULL_HANDLE) {
      reinterpret_cast<PFN_vkDestroyDevice>(get(instance_, "vkDestroyDevice"))(device_, nullptr);
    }
    reinterpret_cast<PFN_vkDestroyInstance>(get(instance_, "vkDestroyInstance"))(instance_,
                                                                                 nullptr);
  }
  VkInstance instance() const { return instance_; }
  // Passes ownership of the device to this object. Call it once: a second handle would replace the
  // first without destroying it.
  void set_device(VkDevice device) { device_ = device; }
  PFN_vkGetInstanceProcAddr get_instance_proc_addr() const {
    return loader_.get_instance_proc_addr();
  }

 private:
  VulkanLoader loader_;
  VkInstance instance_;
  VkDevice device_ = VK_NULL_HANDLE;
};

// The context, then the objects under it, die together with the last holder of the context.
struct SharedContext {
  // Members are destroyed in reverse order, so the context goes before the device and instance it
  // uses. Swapping these two lines would tear Vulkan down under a live context.
  std::unique_ptr<SharedVulkanObjects> objects;
  std::shared_ptr<renderer::GpuContext> context;
};

// An OpenXR call's XrResult and the Vulkan result it carries.
OxrResult<void> runtime_vulkan_call(XrResult xr, VkResult vk) {
  // The OpenXR result is judged first, as the Vulkan one means nothing when the call itself
  // failed.
  if (XR_FAILED(xr)) return std::unexpected(oxr_error::OpenXrError{xr});
  // Vulkan errors are negative; positive codes such as VK_INCOMPLETE are variants of success and
  // pass.
  if (vk < 0) return std::unexpected(oxr_error::Init{VulkanError{vk}});
  return {};
}

}  // namespace

OxrResult<void> check_vulkan_requirements(XrVersion min_api, XrVersion max_api) {
  const XrVersion target = XR_MAKE_VERSION(1, 2, 0);
  // The minimum is compared in full, the maximum by its major number only: a range of 1.0.0 to
  // 1.1.0 passes, a minimum of 1.3.0 doesn't.
  if (min_api <= target && XR_VERSION_MAJOR(max_api) >= 1) return {};
  oxr_log().error("OpenXR runtime requires Vulkan version > {}, < {}.0.0", xr_version_text(min_api),
                  XR_VERSION_MAJOR(max_api) + 1);
  return std::unexpected(oxr_error::FailedGraphicsRequirements{});
}

std::vector<const char*> without_adjacent_repeats(std::vector<const char*> names) {
  // Compares text, not pointers, since equal names can sit at different addresses. Order is kept
  // and only neighbours merge: A, A, B, A becomes A, B, A.
  const auto repeated = std::ranges::unique(
      names, [](const char* a, const char* b) { return std::strcmp(a, b) == 0; });
  names.erase(repeated.begin(), repeated.end());
  return names;
}

// The order is renderer, base, configuration, so if the renderer's list ends with
// VK_KHR_swapchain, the first base entry merges with it. The pointers are borrowed, and their
// strings must stay alive until the device has been made. A null config adds nothing.
std::vector<const char*> device_extension_list(const std::vector<const char*>& renderer_needs,
                                               const OxrManualGraphicsConfig* config) {
  std::vector<const char*> names = renderer_needs;
  names.insert(names.end(), std::begin(base_device_extensions), std::end(base_device_extensions));
  if (config != nullptr) {
    names.insert(names.end(), config->device_extensions.begin(), config->device_extensions.end());
  }
  return without_adjacent_repeats(std::move(names));
}

namespace {

// The renderer's instance extensions for these options (with the surface extension that
// VK_KHR_swapchain needs), then the configuration's, adjacent repeats dropped.
std::vector<const char*> instance_extension_list(const renderer::InstanceRequirements& needs,
                                                 const OxrManualGraphicsConfig* config) {
  std::vector<const char*> names = needs.extensions();
  // The whole list is searched because the renderer may name the extension at any position, while
  // the later pass merges only neighbours.
  if (std::ranges::none_of(names, [](const char* name) {
        return std::strcmp(name, VK_KHR_SURFACE_EXTENSION_NAME) == 0;
      })) {
    names.push_back(VK_KHR_SURFACE_EXTENSION_NAME);
  }
  if (config != nullptr) {
    names.insert(names.end(), config->instance_extensions.begin(),
                 config->instance_extensions.end());
  }
  return without_adjacent_repeats(std::move(names));
}

// What both paths need before an instance exists: the loader, the renderer's instance needs and
// the instance's create info over them. Kept in one place so the pointers stay valid.
struct InstanceSetup {
  VulkanLoader loader;
  renderer::InstanceRequirements needs;
  std::vector<const char*> extensions;
  // Owns the text behind pApplicationName, and behind pEngineName when no engine name is given.
  std::string application_name;
  VkApplicationInfo application{VK_STRUCTURE_TYPE_APPLICATION_INFO};
  VkInstanceCreateInfo create_info{VK_STRUCTURE_TYPE_INSTANCE_CREATE_INFO};
};

// Fills a create info that the caller hands either to the runtime or to vkCreateInstance.
// engine_name may be null; otherwise it is borrowed and has to live until the instance is made.
OxrResult<std::unique_ptr<InstanceSetup>> prepare_instance(const AppInfo& app_info,
                                                           const OxrManualGraphicsConfig* config,
                                                           const VulkanGraphicsOptions& options,
                                                           const char* engine_name,
                                                           std::uint32_t engine_version) {
  auto loader = VulkanLoader::open();
  if (!loader) return std::unexpected(loader.error());
  renderer::ContextOptions context_options;
  context_options.application_name = app_info.name;
  context_options.presentation = options.presentation;
  auto needs = renderer::InstanceRequirements::for_options(context_options);
  if (!needs) return std::unexpected(oxr_error::GraphicsInstanceError{needs.error()});
  // c_str() would appear cut short at an embedded nul, so such a name is refused with the
  // position: a nul after two characters gives NulError{2}.
  if (const auto nul = app_info.name.find('\0'); nul != std::string::npos) {
    return std::unexpected(oxr_error::NulError{nul});
  }
  // Allocated before any pointer is taken, because create_info and application will point into the
  // object itself. A short application_name may keep its characters inside the string object too,
  // so moving the struct could leave pApplicationName dangling.
  auto setup = std::unique_ptr<InstanceSetup>(
      new InstanceSetup{std::move(*loader), std::move(*needs), {}, app_info.name});
  setup->extensions = instance_extension_list(setup->needs, config);
  setup->application.pApplicationName = setup->application_name.c_str();
  setup->application.applicationVersion = 1;
  setup->application.pEngineName =
      engine_name != nullptr ? engine_name : setup->application_name.c_str();
  setup->application.engineVersion = engine_version;
  setup->application.apiVersion = target_vulkan_version;
  VkInstanceCreateInfo& info = setup->create_info;
  info.pApplicationInfo = &setup->application;
  // The renderer's own layers (the validation layer, when asked for) and nothing else.
  info.enabledLayerCount = static_cast<std::uint32_t>(setup->needs.layers().size());
  info.ppEnabledLayerNames = setup->needs.layers().data();
  // From here on extensions mustn't change, as growing it could move the array that create_info
  // points at.
  info.enabledExtensionCount = static_cast<std::uint32_t>(setup->extensions.size());
  info.ppEnabledExtensionNames = setup->extensions.data();
  return setup;
}

using DeviceFactory =
    std::function<OxrResult<VkDevice>(VkPhysicalDevice, const VkDeviceCreateInfo&)>;

// From the chosen physical device to the renderer's context: the version check, the device made
// by `create_device` with the renderer's, the base and the configuration's extensions, and the
// adoption. The context holds the objects, which die with its last holder.
OxrResult<std::shared_ptr<renderer::GpuContext>> adopt_vulkan_objects(
    std::unique_ptr<SharedVulkanObjects> objects, VkPhysicalDevice physical, bool debug_utils,
    const OxrManualGraphicsConfig* config, const VulkanGraphicsOptions& options,
    const DeviceFactory& create_device) {
  const VkInstance vk_instance = objects->instance();
  const auto get = objects->get_instance_proc_addr();
  VkPhysicalDeviceProperties properties{};
  reinterpret_cast<PFN_vkGetPhysicalDeviceProperties>(
      get(vk_instance, "vkGetPhysicalDeviceProperties"))(physical, &properties);
  // Packed versions keep the major number in higher bits than the minor, so a plain integer
  // comparison orders them. A physical device can support less than the instance does, hence this
  // check before a device is made.
  if (properties.apiVersion < target_vulkan_version) {
    oxr_log().error("Vulkan physical device doesn't support version 1.2.0");
    return std::unexpected(oxr_error::FailedGraphicsRequirements{});
  }

  renderer::DeviceRequirements device_needs(options.presentation, physical);
  const auto device_extensions = device_extension_list(device_needs.extensions(), config);
  VkDeviceCreateInfo device_info = device_needs.create_info(0);
  // The merged list replaces the one in the renderer's create info, whose other settings stay as
  // they are. device_extensions is a local, so create_device has to use the info during the call
  // and not keep it.
  device_info.enabledExtensionCount = static_cast<std::uint32_t>(device_extensions.size());
  device_info.ppEnabledExtensionNames = device_extensions.data();
  auto vk_device = create_device(physical, device_info);
  if (!vk_device) return std::unexpected(vk_device.error());
  // Handed over before the next step that can fail: if adopt fails, objects goes out of scope and
  // destroys the device, then the instance.
  objects->set_device(*vk_device);

  renderer::ExternalVulkan external;
  external.instance = vk_instance;
  external.physical_device = physical;
  external.device = *vk_device;
  for (const char* name : device_extensions)
    external.enabled_device_extensions.emplace_back(name);
  external.validation = debug_utils;
  auto context = renderer::GpuContext::adopt(external);
  if (!context) return std::unexpected(oxr_error::GraphicsDeviceError{context.error()});

  auto shared = std::make_shared<SharedContext>();
  shared->objects = std::move(objects);
  shared->context = std::move(*context);
  // The aliasing constructor shows callers the context while the reference count belongs to
  // SharedContext. When the last copy goes, the device, the instance and the library follow the
  // context in that order.
  return std::shared_ptr<renderer::GpuContext>(shared, shared->context.get());
}

}  // namespace

// Lower ranks win in preferred_physical_device; a type unknown to the switch ranks behind even a
// CPU.
int physical_device_rank(VkPhysicalDeviceType type) {
  switch (type) {
    case VK_PHYSICAL_DEVICE_TYPE_DISCRETE_GPU:
      return 1;
    case VK_PHYSICAL_DEVICE_TYPE_INTEGRATED_GPU:
      return 2;
    case VK_PHYSICAL_DEVICE_TYPE_OTHER:
      return 3;
    case VK_PHYSICAL_DEVICE_TYPE_VIRTUAL_GPU:
      return 4;
    case VK_PHYSICAL_DEVICE_TYPE_CPU:
      return 5;
    default:
      return 6;
  }
}

// min_element returns the first of equal ranks, so list order breaks ties: integrated, discrete,
// discrete ranks as 2, 1, 1 and gives index 1. An empty span gives nullopt.
std::optional<std::size_t> preferred_physical_device(std::span<const VkPhysicalDeviceType> types) {
  const auto best = std::ranges::min_element(types, {}, physical_device_rank);
  if (best == types.end()) return std::nullopt;
  return static_cast<std::size_t>(best - types.begin());
}

// Sends the requirements query, the instance, the choice of physical device and the device
// creation through the runtime. config may be null. The result pairs the renderer's context with
// the raw handles a session is created from.
OxrResult<VulkanGraphics> init_vulkan_graphics(const AppInfo& app_info, const OxrInstance& instance,
                                               XrSystemId system,
                                               const OxrManualGraphicsConfig* config,
                                               const VulkanGraphicsOptions& options) {
  const auto& fp = instance.instance->fp();
  const XrInstance xr = instance.instance->handle();
  // All four runtime functions are checked up front, so no later step finds one missing after an
  // instance has been made.
  if (fp.get_vulkan_graphics_requirements2 == nullptr || fp.create_vulkan_instance == nullptr ||
      fp.get_vulkan_graphics_device2 == nullptr || fp.create_vulkan_device == nullptr) {
    return std::unexpected(oxr_error::OpenXrError{XR_ERROR_EXTENSION_NOT_PRESENT});
  }
  XrGraphicsRequirementsVulkan2KHR requirements{XR_TYPE_GRAPHICS_REQUIREMENTS_VULKAN2_KHR};
  if (const XrResult r = fp.get_vulkan_graphics_requirements2(xr, system, &requirements);
      XR_FAILED(r)) {
    return std::unexpected(oxr_error::OpenXrError{r});
  }
  if (auto ok = check_vulkan_requirements(requirements.minApiVersionSupported,
                                          requirements.maxApiVersionSupported);
      !ok) {
    return std::unexpected(ok.error());
  }
  auto setup = prepare_instance(app_info, config, options, nullptr, 1);
  if (!setup) return std::unexpected(setup.error());

  XrVulkanInstanceCreateInfoKHR create_instance{XR_TYPE_VULKAN_INSTANCE_CREATE_INFO_KHR};
  create_instance.systemId = system;
  create_instance.pfnGetInstanceProcAddr = (*setup)->loader.get_instance_proc_addr();
  // Points into *setup, which stays alive to the end of the function and so past the call.
  create_instance.vulkanCreateInfo = &(*setup)->create_info;
  VkInstance vk_instance = VK_NULL_HANDLE;
  VkResult vk_result = VK_SUCCESS;
  if (auto ok = runtime_vulkan_call(
          fp.create_vulkan_instance(xr, &create_instance, &vk_instance, &vk_result), vk_result);
      !ok) {
    return std::unexpected(ok.error());
  }
  renderer::keep_driver_modules_loaded();
  const bool debug_utils = (*setup)->needs.debug_utils();
  // From here on every failure destroys the instance with the objects.
  auto objects = std::make_unique<SharedVulkanObjects>(std::move((*setup)->loader), vk_instance);

  XrVulkanGraphicsDeviceGetInfoKHR device_get{XR_TYPE_VULKAN_GRAPHICS_DEVICE_GET_INFO_KHR};
  device_get.systemId = system;
  device_get.vulkanInstance = vk_instance;
  VkPhysicalDevice physical = VK_NULL_HANDLE;
  if (const XrResult r = fp.get_vulkan_graphics_device2(xr, &device_get, &physical); XR_FAILED(r)) {
    return std::unexpected(oxr_error::OpenXrError{r});
  }
  // Fetched before objects is moved away, as the lambda needs it. The library stays open meanwhile
  // because adopt_vulkan_objects owns objects while it calls the lambda.
  const auto get = objects->get_instance_proc_addr();
  auto context = adopt_vulkan_objects(
      std::move(objects), physical, debug_utils, config, options,
      [&](VkPhysicalDevice device, const VkDeviceCreateInfo& info) -> OxrResult<VkDevice> {
        XrVulkanDeviceCreateInfoKHR create_device{XR_TYPE_VULKAN_DEVICE_CREATE_INFO_KHR};
        create_device.systemId = system;
        create_device.pfnGetInstanceProcAddr = get;
        create_device.vulkanPhysicalDevice = device;
        create_device.vulkanCreateInfo = &info;
        VkDevice made = VK_NULL_HANDLE;
        if (auto ok = runtime_vulkan_call(
                fp.create_vulkan_device(xr, &create_device, &made, &vk_result), vk_result);
            !ok) {
          return std::unexpected(ok.error());
        }
        return made;
      });
  if (!context) return std::unexpected(context.error());
  // Read while context still holds its pointer; the move in the return statement empties it.
  const VkDevice vk_device = (*context)->device();
  // A session's objects on the device go before the device does.
  std::shared_ptr<const void> keep_device = *context;
  return VulkanGraphics{
      RendererHandles{std::move(*context)},
      SessionGraphicsCreateInfo{vk_instance, physical, vk_device, 0, 0, std::move(keep_device)}};
}

// Creates the instance and device with plain Vulkan calls and ranks the physical devices itself,
// so it returns no handles for a session. An empty fallback engine name becomes null, which makes
// prepare_instance use the application's name.
OxrResult<RendererHandles> init_fallback_vulkan_graphics(const AppInfo& app_info,
                                                         const OxrManualGraphicsConfig& config,
                                                         const VulkanGraphicsOptions& options) {
  auto setup = prepare_instance(
      app_info, &config, options,
      options.fallback_engine_name.empty() ? nullptr : options.fallback_engine_name.c_str(),
      options.fallback_engine_version);
  if (!setup) return std::unexpected(setup.error());
  const auto get = (*setup)->loader.get_instance_proc_addr();
  VkInstance vk_instance = VK_NULL_HANDLE;
  // vkCreateInstance is looked up with a null instance, as none exists yet. The get pointer stays
  // usable after the loader moves into objects below, because the move doesn't close the library.
  if (const VkResult r = reinterpret_cast<PFN_vkCreateInstance>(get(nullptr, "vkCreateInstance"))(
          &(*setup)->create_info, nullptr, &vk_instance);
      r != VK_SUCCESS) {
    return std::unexpected(oxr_error::Init{VulkanError{r}});
  }
  renderer::keep_driver_modules_loaded();
  const bool debug_utils = (*setup)->needs.debug_utils();
  auto objects = std::make_unique<SharedVulkanObjects>(std::move((*setup)->loader), vk_instance);

  const auto enumerate = reinterpret_cast<PFN_vkEnumeratePhysicalDevices>(
      get(vk_instance, "vkEnumeratePhysicalDevices"));
  std::uint32_t count = 0;
  if (const VkResult r = enumerate(vk_instance, &count, nullptr); r != VK_SUCCESS) {
    return std::unexpected(oxr_error::Init{VulkanError{r}});
  }
  std::vector<VkPhysicalDevice> devices(count);
  // VK_INCOMPLETE is positive and accepted: if 2 devices were counted and a third turned up since,
  // the 2 written are still usable.
  if (const VkResult r = enumerate(vk_instance, &count, devices.data()); r < 0) {
    return std::unexpected(oxr_error::Init{VulkanError{r}});
  }
  devices.resize(count);
  const auto properties_of = reinterpret_cast<PFN_vkGetPhysicalDeviceProperties>(
      get(vk_instance, "vkGetPhysicalDeviceProperties"));
  std::vector<VkPhysicalDeviceType> types;
  for (VkPhysicalDevice device : devices) {
    VkPhysicalDeviceProperties properties{};
    properties_of(device, &properties);
    // types keeps the order of devices, so the chosen index serves for both.
    types.push_back(properties.deviceType);
  }
  const auto chosen = preferred_physical_device(types);
  // Reached when Vulkan lists no physical device at all; a lone CPU device would still be chosen.
  if (!chosen) return std::unexpected(oxr_error::NoAvailableBackend{});

  const auto create = reinterpret_cast<PFN_vkCreateDevice>(get(vk_instance, "vkCreateDevice"));
  auto context = adopt_vulkan_objects(
      std::move(objects), devices[*chosen], debug_utils, &config, options,
      [&](VkPhysicalDevice device, const VkDeviceCreateInfo& info) -> OxrResult<VkDevice> {
        VkDevice made = VK_NULL_HANDLE;
        if (const VkResult r = create(device, &info, nullptr, &made); r != VK_SUCCESS) {
          return std::unexpected(oxr_error::Init{VulkanError{r}});
        }
        return made;
      });
  if (!context) return std::unexpected(context.error());
  return RendererHandles{std::move(*context)};
}

// Wraps one array layer of a swapchain image as a render target; layers 0 and 1 cover both eyes of
// a two-layer image. A format with no Vulkan counterpart is refused before the renderer is asked.
OxrResult<std::shared_ptr<renderer::RenderTarget>> wrap_swapchain_image(
    VkImage image, renderer::Renderer& renderer, renderer::TextureFormat format,
    SwapchainImageSize size, std::uint32_t layer) {
  const auto vulkan = texture_format_to_vulkan_format(format);
  if (!vulkan) return std::unexpected(oxr_error::UnsupportedTextureFormat{format});
  renderer::ExternalImage external;
  external.image = image;
  external.format = static_cast<VkFormat>(*vulkan);
  external.extent = {size.width, size.height};
  external.array_layers = size.array_layers;
  external.layer = layer;
  auto target = renderer.wrap_external_image(external);
  if (!target) return std::unexpected(oxr_error::GraphicsDeviceError{target.error()});
  return std::move(*target);
}

}  // namespace openxr_binding
