#pragma once

namespace renderer {

// Under the address sanitizer, keeps the Vulkan drivers and layers loaded so far mapped until the
// process ends. The loader unloads them with the last instance while memory they allocated is
// still referenced only from their own data; mapped, that data is still scanned and the memory
// is not taken for a leak. Elsewhere it does nothing.
void keep_driver_modules_loaded();

}  // namespace renderer
