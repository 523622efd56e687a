#include "native_bridge/handles.h"

namespace tarn::native {

void OpaqueHandle::release() {
  if (pointer_ == 0) return;
  const auto pointer = pointer_;
  pointer_ = 0;
  type_->decrement(reinterpret_cast<const void*>(pointer));
}

}  // namespace tarn::native
