#pragma once

// Handle checks shared by the calls: the object behind a handle, or the error the handle gives.

#include "state.h"

namespace oxtr {

inline XrResult check_instance(XrInstance instance, InstanceData** data) {
  *data = find(state().instances, instance);
  if (*data == nullptr) return XR_ERROR_HANDLE_INVALID;
  return (*data)->lost ? XR_ERROR_INSTANCE_LOST : XR_SUCCESS;
}

inline XrResult check_session(XrSession session, SessionData** data) {
  *data = find(state().sessions, session);
  if (*data == nullptr) return XR_ERROR_HANDLE_INVALID;
  if (const InstanceData* instance = find(state().instances, (*data)->instance);
      instance != nullptr && instance->lost)
    return XR_ERROR_INSTANCE_LOST;
  return (*data)->lost ? XR_ERROR_SESSION_LOST : XR_SUCCESS;
}

// The session's state allows frames to be shown.
inline bool is_visible(XrSessionState s) {
  return s == XR_SESSION_STATE_VISIBLE || s == XR_SESSION_STATE_FOCUSED;
}

}  // namespace oxtr
