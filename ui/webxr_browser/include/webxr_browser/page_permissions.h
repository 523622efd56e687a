#pragma once

// What a page may use: the camera only for passthrough, and only once the host says the camera
// may be used; microphone, location, screen capture and the rest never.

namespace webxr {

enum class PagePermission { Camera, Microphone, CameraAndMicrophone, Other };

enum class PermissionAnswer { Refuse, AskCamera };

PermissionAnswer answerFor(PagePermission asked, bool passthroughEnabled);

}  // namespace webxr
