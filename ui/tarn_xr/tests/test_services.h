#pragma once

// The services behind the screens, made afresh for each QML test file's engine: a router with
// the app's routes, the UI functions, a preferences store in a temporary folder, English texts,
// and the native library's fake, which the QML tests steer through `NativeFake`.

#include <QObject>
#include <QQmlEngine>
#include <QVariantList>

#include <memory>
#include <vector>

namespace tarn::app {

class FileService;
class ScreenNative;
class UsbRules;

// The native calls of the splash's checks and of its driver installation as a QML test sets them.
class NativeFakeControl : public QObject {
  Q_OBJECT

 public:
  NativeFakeControl(ScreenNative& native, UsbRules& rules, FileService& files)
      : native_(native), rules_(rules), files_(files) {}

  // The accessibility check answers only through `answerChecks`.
  Q_INVOKABLE void holdChecks(bool hold);
  Q_INVOKABLE int heldChecks() const;
  Q_INVOKABLE void answerChecks(bool granted);
  // The driver check's answers, one a call; the last one stays.
  Q_INVOKABLE void setDriverAnswers(const QVariantList& answers);
  // The elevated runs asked for.
  Q_INVOKABLE int adminRuns() const;
  Q_INVOKABLE void installRules();
  Q_INVOKABLE void addInstaller();

 private:
  ScreenNative& native_;
  UsbRules& rules_;
  FileService& files_;
};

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
