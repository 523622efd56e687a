#pragma once

// The UI code library, loaded only by its absolute path in the program's own folder (never
// through the library search path or the working folder), and kept loaded until the end.

#include <QString>

#include <expected>

#include "app/host.h"

namespace tarn::runner {

class AppLibrary {
 public:
  // Loads <program folder>/libapp.so and finds its entry.
  static std::expected<AppLibrary, QString> load(const QString& program_folder);

  tarn::app::CreateApp create_app() const { return create_app_; }
  const QString& path() const { return path_; }

 private:
  AppLibrary(QString path, tarn::app::CreateApp create_app)
      : path_(std::move(path)), create_app_(create_app) {}

  QString path_;
  tarn::app::CreateApp create_app_;
};

}  // namespace tarn::runner
