/*
 * Starts, queries and shuts down the single process-wide native library, so each NativeLibrary
 * object acts on the same instance and destroying one shuts it down for all.
 */
#include "app/services/native_library.h"

#include <QCoreApplication>

#include "native_bridge/native_lib.h"
#include "native_bridge/qt_event_loop.h"
#include "native_bridge/start_up.h"

namespace tarn::app {

// QCoreApplication::instance() is null until the application object exists, so construct this
// object after the application.
NativeLibrary::NativeLibrary(QString program_folder)
    : program_folder_(std::move(program_folder)),
      loop_(std::make_unique<native::QtEventLoop>(QCoreApplication::instance())) {}

NativeLibrary::~NativeLibrary() {
  native::NativeLib::instance().shutdown();
}

QString NativeLibrary::library_path() const {
  return program_folder_ + QStringLiteral("/") + QString::fromUtf8(native::kLibraryFile);
}

std::expected<void, QString> NativeLibrary::init() {
  auto started = native::start_native_library(program_folder_.toStdString(), *loop_);
  if (!started) return std::unexpected(QString::fromStdString(started.error()));
  return {};
}

bool NativeLibrary::loaded() const {
  return native::NativeLib::instance().initialised();
}

// The loaded check comes first so that the library is not asked for a path before it has started.
std::optional<QString> NativeLibrary::log_path() const {
  if (!loaded()) return std::nullopt;
  auto path = native::native_log_path(*loop_);
  if (!path) return std::nullopt;
  return QString::fromStdString(*path);
}

}  // namespace tarn::app
