#pragma once

// The WebXR browser as the WebXR screen makes it: its storage over the preferences store that
// StorageService opened, and the search engine of its home page and searches from the endpoint
// table.

#include "app/services/endpoints.h"
#include "app/services/webxr_preferences.h"
#include "webxr_browser/browser_state.h"

namespace tarn::app {

class WebxrBrowserSetup {
 public:
  WebxrBrowserSetup(StorageService& storage, const Endpoints& endpoints,
                    webxr::WebxrBrowserState::CameraPermission requestCameraPermission);

  webxr::WebxrBrowserState& state() { return state_; }

 private:
  WebxrPreferences preferences_;
  webxr::SharedPreferencesWebxrBrowserStorage storage_;
  webxr::WebxrBrowserState state_;
};

}  // namespace tarn::app
