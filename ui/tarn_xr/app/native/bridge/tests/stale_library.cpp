// A native library built from another bridge interface: its content hash is not the UI's.

#include <cstdint>

#include "native_wire/functions.h"

extern "C" __attribute__((visibility("default"))) std::int32_t tarn_xr_content_hash() {
  return tarn::native::content_hash() ^ 0x5a5a5a5a;
}
