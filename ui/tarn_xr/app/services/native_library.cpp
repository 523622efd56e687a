#include "app/services/native_library.h"

namespace tarn::app {

NativeLibrary::NativeLibrary(QString program_folder) : program_folder_(std::move(program_folder)) {}

QString NativeLibrary::library_path() const {
  return program_folder_ + QStringLiteral("/libbrisel.so");
}

std::expected<void, QString> NativeLibrary::init() {
  return std::unexpected(QStringLiteral("the bridge to %1 is not there yet").arg(library_path()));
}

}  // namespace tarn::app
