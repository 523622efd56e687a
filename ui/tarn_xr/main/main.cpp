// The entry the runner resolves after loading the library.

#include "app/host.h"
#include "main/app_root.h"

extern "C" __attribute__((visibility("default"))) tarn::app::AppInstance* tarnxr_create_app(
    const tarn::app::HostContext* host) {
  return new tarn::app::AppRoot(*host);
}
