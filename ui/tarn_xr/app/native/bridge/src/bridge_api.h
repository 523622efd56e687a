#pragma once

// NativeLibApi over the loaded library: every operation is one call of the function table.

#include "native_bridge/native_lib.h"
#include "native_bridge/native_lib_api.h"

namespace tarn::native {

class BridgeApi final : public NativeLibApi {
 public:
  explicit BridgeApi(NativeLib& lib) : lib_(lib) {}

  TARN_NATIVE_LIB_OVERRIDES

 private:
  NativeLib& lib_;
};

}  // namespace tarn::native
