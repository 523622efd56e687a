#pragma once

// The services behind the screens, made afresh for each QML test file's engine: a router with
// the app's routes, the UI functions, a preferences store in a temporary folder and English
// texts.

#include <QObject>
#include <QQmlEngine>

#include <memory>
#include <vector>

namespace tarn::app {

class QuickTestSetup : public QObject {
  Q_OBJECT

 public:
  QuickTestSetup();
  ~QuickTestSetup() override;

 public slots:
  void qmlEngineAvailable(QQmlEngine* engine);

 private:
  struct Services;
  std::vector<std::unique_ptr<Services>> services_;
};

}  // namespace tarn::app
