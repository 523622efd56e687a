#pragma once

// The camera permission of a desktop without prompts: granted when a video capture node
// (/dev/video*) opens for reading and writing for this user.

#include <QString>

namespace tarn::app {

bool camera_access_granted(const QString& device_folder = QStringLiteral("/dev"));

}  // namespace tarn::app
