#pragma once

#include "openxr_binding/xr.h"

namespace openxr_binding {

// The instance goes: its kept spaces go with it, and the runtime's entry kept for it is dropped.
void forget_kept_spaces(XrInstance instance);

}  // namespace openxr_binding
