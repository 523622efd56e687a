/*
 * Under the address sanitizer, walks the loaded shared objects, picks out Vulkan drivers and
 * layers by file name and reopens each with a flag that pins it; in other builds the function is
 * empty.
 */
#include "renderer/gpu_context.h"

#if defined(__SANITIZE_ADDRESS__)
#include <dlfcn.h>
#include <link.h>

#include <string_view>
#include <vector>
#endif

namespace renderer {

#if defined(__SANITIZE_ADDRESS__)
void keep_driver_modules_loaded() {
  std::vector<std::string_view> modules;
  dl_iterate_phdr(
      [](dl_phdr_info* info, std::size_t, void* found) {
        const std::string_view path = info->dlpi_name != nullptr ? info->dlpi_name : "";
        // Without a slash rfind gives npos, and npos + 1 wraps to 0, so the whole path is taken.
        const std::string_view file = path.substr(path.rfind('/') + 1);
        if (file.starts_with("libvulkan_") || file.starts_with("libVkLayer_")) {
          // The view covers a whole C string, so its data() is null-terminated for dlopen below.
          static_cast<std::vector<std::string_view>*>(found)->push_back(path);
        }
        return 0;
      },
      &modules);
  // Each is loaded already: the call only marks it never to be unloaded.
  for (std::string_view path : modules)
    dlopen(path.data(), RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
}
#else
void keep_driver_modules_loaded() {}
#endif

}  // namespace renderer
