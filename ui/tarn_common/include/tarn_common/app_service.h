#pragma once

// What the running application says about itself: its version and its identifier.

#include <QObject>
#include <QString>

namespace tarn::common {

class AppService : public QObject {
  Q_OBJECT
  Q_PROPERTY(QString appVersion READ appVersion CONSTANT)
  Q_PROPERTY(QString packageName READ packageName CONSTANT)

 public:
  using QObject::QObject;

  // Reads both from the application's own information.
  void init();

  QString appVersion() const { return app_version_; }
  QString packageName() const { return package_name_; }

 private:
  QString app_version_;
  QString package_name_;
};

}  // namespace tarn::common
