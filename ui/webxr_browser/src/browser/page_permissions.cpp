/*
 * Grants nothing itself: a camera request with passthrough enabled is answered AskCamera, anything
 * else Refuse.
 */
#include "webxr_browser/page_permissions.h"

namespace webxr {

PermissionAnswer answerFor(PagePermission asked, bool passthroughEnabled) {
  if (asked == PagePermission::Camera && passthroughEnabled) return PermissionAnswer::AskCamera;
  return PermissionAnswer::Refuse;
}

}  // namespace webxr
