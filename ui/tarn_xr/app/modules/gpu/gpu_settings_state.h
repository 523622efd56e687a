#pragma once

// The state of the GPU page: the graphics back end, the Direct3D 12 shader compiler and the
// low-power switch, each read from the preferences at every change and stored at once.

#include <QObject>
#include <QQmlEngine>
#include <QQmlParserStatus>
#include <QString>

namespace tarn::app {

class StorageService;

class GpuSettingsState : public QObject, public QQmlParserStatus {
  Q_OBJECT
  Q_INTERFACES(QQmlParserStatus)
  QML_ELEMENT
  // "auto", "vulkan" or "dx12"; an unknown stored text reads as "auto".
  Q_PROPERTY(QString backend READ backend WRITE setBackend NOTIFY changed)
  // "fxc" or "dxc"; an unknown stored text reads as "fxc".
  Q_PROPERTY(QString compiler READ compiler WRITE setCompiler NOTIFY changed)
  Q_PROPERTY(bool lowPower READ lowPower WRITE setLowPower NOTIFY changed)
  // The compiler matters only for Dx12: dimmed while the back end is Vulkan.
  Q_PROPERTY(bool compilerDimmed READ compilerDimmed NOTIFY changed)

 public:
  explicit GpuSettingsState(QObject* parent = nullptr);

  void attach(StorageService& storage);

  void classBegin() override {}
  void componentComplete() override;

  QString backend() const;
  // An unknown name changes nothing.
  void setBackend(const QString& name);
  QString compiler() const;
  void setCompiler(const QString& name);
  bool lowPower() const;
  void setLowPower(bool value);
  bool compilerDimmed() const { return backend() == u"vulkan"; }

 signals:
  void changed();

 private:
  StorageService* storage_ = nullptr;
};

}  // namespace tarn::app
