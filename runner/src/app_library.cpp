#include "runner/app_library.h"

#include <dlfcn.h>

#include <QDir>
#include <QFileInfo>

namespace tarn::runner {

std::expected<AppLibrary, QString> AppLibrary::load(const QString& program_folder) {
  QFileInfo folder(program_folder);
  if (!folder.isAbsolute() || !folder.isDir()) {
    return std::unexpected(
        QStringLiteral("the program folder %1 is not an absolute folder").arg(program_folder));
  }
  QString path = QDir(program_folder).absoluteFilePath(QStringLiteral("libapp.so"));
  if (!QFileInfo(path).isFile())
    return std::unexpected(QStringLiteral("%1 does not exist").arg(path));
  // A name holding a '/' is opened as that file only. The library stays loaded: Qt keeps
  // pointers into it (types, resources) until the program ends.
  void* handle = dlopen(QFile::encodeName(path).constData(), RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE);
  if (!handle) return std::unexpected(QString::fromLocal8Bit(dlerror()));
  auto create = reinterpret_cast<tarn::app::CreateApp>(dlsym(handle, tarn::app::kCreateAppSymbol));
  if (!create) {
    return std::unexpected(QStringLiteral("%1 has no entry %2")
                               .arg(path, QString::fromLatin1(tarn::app::kCreateAppSymbol)));
  }
  return AppLibrary(path, create);
}

}  // namespace tarn::runner
