// The loader's way in: interface negotiation and the function lookup.

#include <cstring>
#include <string_view>

#include "calls.h"
#include "negotiation.h"
#include "state.h"

namespace oxtr {
namespace {

// What an instance must have enabled before a function is handed out.
enum class Needs { core, vulkan_enable2, hand_tracking };

struct Entry {
  const char* name;
  PFN_xrVoidFunction function;
  Needs needs;
};

// Each macro ends in a comma, so the expanded rows join into one initialiser list. The cast erases
// the type; the caller casts back to the PFN type of the name.
#define OXTR_CORE_ENTRY(name) {#name, reinterpret_cast<PFN_xrVoidFunction>(name), Needs::core},
#define OXTR_VULKAN_ENTRY(name) \
  {#name, reinterpret_cast<PFN_xrVoidFunction>(name), Needs::vulkan_enable2},
#define OXTR_HAND_ENTRY(name) \
  {#name, reinterpret_cast<PFN_xrVoidFunction>(name), Needs::hand_tracking},

const Entry* find_entry(std::string_view name) {
  static const Entry entries[] = {OXTR_CORE_FUNCTIONS(OXTR_CORE_ENTRY)
                                      OXTR_VULKAN_ENABLE2_FUNCTIONS(OXTR_VULKAN_ENTRY)
                                          OXTR_HAND_TRACKING_FUNCTIONS(OXTR_HAND_ENTRY)};
  for (const Entry& entry : entries) {
    if (name == entry.name) return &entry;
  }
  return nullptr;
}

// The functions an application needs before it has an instance.
bool allowed_without_instance(std::string_view name) {
  return name == "xrEnumerateInstanceExtensionProperties" ||
         name == "xrEnumerateApiLayerProperties" || name == "xrCreateInstance";
}

// Looks up a function by name under the state mutex. The output is cleared before any lookup, so
// each later error leaves a null pointer rather than a stale one.
XrResult XRAPI_CALL get_instance_proc_addr(XrInstance instance, const char* name,
                                           PFN_xrVoidFunction* function) {
  if (name == nullptr || function == nullptr) return XR_ERROR_VALIDATION_FAILURE;
  *function = nullptr;
  State& s = state();
  std::lock_guard lock(s.mutex);
  const Entry* entry = find_entry(name);
  if (instance == XR_NULL_HANDLE) {
    // An unknown name without an instance ends here too, with XR_ERROR_HANDLE_INVALID. Past this
    // line the entry is not null, since the three allowed names are in the core table.
    if (!allowed_without_instance(name)) return XR_ERROR_HANDLE_INVALID;
    *function = entry->function;
    return XR_SUCCESS;
  }
  const InstanceData* data = find(s.instances, instance);
  if (data == nullptr) return XR_ERROR_HANDLE_INVALID;
  if (entry == nullptr) return XR_ERROR_FUNCTION_UNSUPPORTED;
  // A known function whose extension is off gives the same error as an unknown name.
  if ((entry->needs == Needs::vulkan_enable2 && !data->vulkan_enable2) ||
      (entry->needs == Needs::hand_tracking && !data->hand_tracking))
    return XR_ERROR_FUNCTION_UNSUPPORTED;
  *function = entry->function;
  return XR_SUCCESS;
}

}  // namespace

const PFN_xrGetInstanceProcAddr xrGetInstanceProcAddr = get_instance_proc_addr;

}  // namespace oxtr

// Has to stay outside the namespace with C linkage, because the loader finds it by this exact
// name. All checks come before the first write, so a refused request is left untouched.
extern "C" __attribute__((visibility("default"))) XrResult XRAPI_CALL
xrNegotiateLoaderRuntimeInterface(const oxtr::NegotiateLoaderInfo* loader_info,
                                  oxtr::NegotiateRuntimeRequest* request) {
  using namespace oxtr;
  // Type, version and size must match exactly before the other fields are read, as they tell which
  // layout the loader used.
  if (loader_info == nullptr || request == nullptr ||
      loader_info->struct_type != loader_struct_loader_info ||
      loader_info->struct_version != loader_info_struct_version ||
      loader_info->struct_size != sizeof(NegotiateLoaderInfo) ||
      request->struct_type != loader_struct_runtime_request ||
      request->struct_version != runtime_info_struct_version ||
      request->struct_size != sizeof(NegotiateRuntimeRequest))
    return XR_ERROR_INITIALIZATION_FAILED;
  // The one interface version spoken here must lie within the loader's range, ends included.
  if (loader_info->min_interface_version > loader_runtime_interface_version ||
      loader_info->max_interface_version < loader_runtime_interface_version)
    return XR_ERROR_INITIALIZATION_FAILED;
  // Only major versions are compared: a range from 1.0 to 1.1 passes, one that starts at 2.0
  // fails.
  if (XR_VERSION_MAJOR(loader_info->min_api_version) > 1 ||
      XR_VERSION_MAJOR(loader_info->max_api_version) < 1)
    return XR_ERROR_INITIALIZATION_FAILED;
  request->runtime_interface_version = loader_runtime_interface_version;
  request->runtime_api_version = XR_CURRENT_API_VERSION;
  // The loader gets every other function through this pointer.
  request->get_instance_proc_addr = xrGetInstanceProcAddr;
  return XR_SUCCESS;
}
