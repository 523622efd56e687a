#pragma once

// What the running application says about itself: its version and its identifier, and the
// user's home folder, where the file dialogs start.

#include <QDir>
#include <QObject>
#include <QString>
#include <QUrl>

namespace tarn::common {

class AppService : public QObject {
  Q_OBJECT
  Q_PROPERTY(QString appVersion READ appVersion CONSTANT)
  Q_PROPERTY(QString packageName READ packageName CONSTANT)
  // The product's name and "v" with the version, as the pages show them.
  Q_PROPERTY(QString appName READ appName CONSTANT)
  Q_PROPERTY(QString versionLabel READ versionLabel CONSTANT)
  Q_PROPERTY(QUrl homeFolder READ homeFolder CONSTANT)

 public:
  using QObject::QObject;

  // Reads both from the application's own information.
  void init();

  QString appVersion() const { return app_version_; }
  QString packageName() const { return package_name_; }
  static QString appName() { return QStringLiteral("TarnXR"); }
  QString versionLabel() const { return QStringLiteral("v") + app_version_; }
  static QUrl homeFolder() { return QUrl::fromLocalFile(QDir::homePath()); }

 private:
  QString app_version_;
  QString package_name_;
};

}  // namespace tarn::common
