/*
 * Tests access by opening each matching node in turn until one succeeds, closing it again at once.
 */
#include "app/services/camera_permission.h"

#include <fcntl.h>
#include <unistd.h>

#include <QDir>

namespace tarn::app {

bool camera_access_granted(const QString& device_folder) {
  // `QDir::System` is needed for device nodes, which `QDir::Files` alone leaves out.
  const QStringList nodes =
      QDir(device_folder).entryList({QStringLiteral("video*")}, QDir::System | QDir::Files);
  for (const QString& node : nodes) {
    QByteArray path = QDir(device_folder).filePath(node).toLocal8Bit();
    int fd = ::open(path.constData(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) continue;
    ::close(fd);
    return true;
  }
  return false;
}

}  // namespace tarn::app
