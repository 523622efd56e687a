/*
 * Builds the WebXR browser from the bottom up: each member takes the one before it, so their
 * declaration order must stay.
 */
#include "app/modules/webxr/webxr_browser_setup.h"

namespace tarn::app {

WebxrBrowserSetup::WebxrBrowserSetup(
    StorageService& storage, const Endpoints& endpoints,
    webxr::WebxrBrowserState::CameraPermission requestCameraPermission)
    : preferences_(storage),
      storage_(preferences_),
      state_(storage_, std::move(requestCameraPermission)) {
  state_.setSearchOrigin(QUrl(endpoints.webxr_search_origin));
}

}  // namespace tarn::app
