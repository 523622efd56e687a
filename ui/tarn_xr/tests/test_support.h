#pragma once

// What the app's tests share: a temporary home for every per-user folder,
// and the log of the test read back.

#include <QDir>
#include <QFile>
#include <QStringList>
#include <QTemporaryDir>

#include "tarn_common/log.h"
#include "ui_testing/application.h"

namespace tarn::app {

// Points the configuration, cache and data folders into a fresh folder and starts the log in
// it; restores nothing else.
class TestHome {
 public:
  TestHome() {
    ui_testing::ensure_application();
    for (const char* variable : {"XDG_CONFIG_HOME", "XDG_CACHE_HOME", "XDG_DATA_HOME",
                                 "XDG_STATE_HOME", "XDG_RUNTIME_DIR"}) {
      QString folder = home_.filePath(QString::fromLatin1(variable).toLower());
      QDir().mkpath(folder);
      qputenv(variable, folder.toUtf8());
    }
    log::LoggerService::instance().init(home_.filePath("log"));
  }
  ~TestHome() { log::LoggerService::instance().reset(); }

  QString path(const QString& relative = {}) const { return home_.filePath(relative); }
  QString preferences_file() const { return path("xdg_config_home/tarnxr/preferences.json"); }
  void write_preferences(const QByteArray& json) const {
    QDir().mkpath(path("xdg_config_home/tarnxr"));
    QFile file(preferences_file());
    file.open(QIODevice::WriteOnly | QIODevice::Truncate);
    file.write(json);
  }
  QString log_text() const { return read(path("log/tarnxr.log")); }
  // The log as the UI code starts it: in the folder the native library names.
  QString app_log_text() const { return read(path("xdg_state_home/tarn_xr/logs/tarnxr.log")); }

 private:
  static QString read(const QString& log_file) {
    QFile file(log_file);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
  }

  QTemporaryDir home_;
};

}  // namespace tarn::app
