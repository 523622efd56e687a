#include "data/check_gpu.h"

#include <pthread.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <system_error>
#include <type_traits>

#include <vulkan/vulkan.h>

#include "logging/print_line.h"
#include "renderer/gpu_context.h"

namespace orvale::data {

std::string gpu_check_line(const GpuCheckReport& report) {
  return json::to_json(report);
}

AdapterCount::AdapterCount(const char* thread_name, std::function<std::uint32_t()> count) {
  std::promise<std::uint32_t> promise;
  result_ = promise.get_future().share();
  thread_ =
      std::thread([thread_name, count = std::move(count), promise = std::move(promise)]() mutable {
        pthread_setname_np(pthread_self(), thread_name);
        promise.set_value(count());
      });
}

AdapterCount::~AdapterCount() {
  thread_.join();
}

std::optional<std::uint32_t> AdapterCount::wait_for(std::chrono::milliseconds limit) {
  if (result_.wait_for(limit) != std::future_status::ready) return std::nullopt;
  return result_.get();
}

bool AdapterCount::finished() const {
  return result_.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
}

std::uint32_t count_vulkan_adapters() {
  VkApplicationInfo application{.sType = VK_STRUCTURE_TYPE_APPLICATION_INFO,
                                .pApplicationName = "orvale",
                                .apiVersion = VK_API_VERSION_1_0};
  VkInstanceCreateInfo create{.sType = VK_STRUCTURE_TYPE_INSTANCE_CREATE_INFO,
                              .pApplicationInfo = &application};
  VkInstance made = VK_NULL_HANDLE;
  if (vkCreateInstance(&create, nullptr, &made) != VK_SUCCESS) return 0;
  renderer::keep_driver_modules_loaded();
  const std::unique_ptr<std::remove_pointer_t<VkInstance>, void (*)(VkInstance)> instance(
      made, [](VkInstance doomed) { vkDestroyInstance(doomed, nullptr); });
  std::uint32_t count = 0;
  const VkResult listed = vkEnumeratePhysicalDevices(instance.get(), &count, nullptr);
  return listed == VK_SUCCESS ? count : 0;
}

void run_gpu_check() {
  // Direct3D 12 does not exist here: its count is always 0.
  GpuCheckReport report;
  try {
    AdapterCount vulkan("gpu-check", count_vulkan_adapters);
    report.vulkan_adapters = vulkan.wait_for(kAdapterCountLimit).value_or(0);
    logging::print_line(gpu_check_line(report));
    if (!vulkan.finished()) std::_Exit(0);
  } catch (const std::system_error& error) {
    std::fprintf(stderr, "Failed to create the asynchronous runtime: %s\n", error.what());
    std::exit(1);
  }
}

}  // namespace orvale::data
