#pragma once

// What the action calls tell the space and frame calls.

#include <optional>

#include "state.h"

namespace oxtr {

// The pose of a pose action for a subaction path (XR_NULL_PATH: the first hand bound) in LOCAL,
// or nothing while the action is not bound in the current interaction profile.
std::optional<XrPosef> action_pose(const SessionData& session, XrAction action, XrPath subaction,
                                   const HandPoses** hand);

}  // namespace oxtr
