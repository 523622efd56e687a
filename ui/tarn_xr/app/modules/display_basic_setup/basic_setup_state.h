#pragma once

// The basic set-up panel of the AR view: the ten fixed layouts and their launch, the native 3DoF
// switch, the connecting dialog, and the control panel's curvature and gap while the engine runs;
// `DisplayPreviews` gives the layouts' drawings to the QML.

#include <QMatrix4x4>
#include <QObject>
#include <QQmlEngine>
#include <QQmlParserStatus>
#include <QSizeF>
#include <QVariantList>

#include <optional>

#include "native_wire/devices.h"
#include "tarn_common/ui.h"

namespace tarn::app {

class NativeBridgeService;
class OrvaleService;
class StorageService;

// floor(width / 156), held to 1..3.
int layout_columns(double available_width);

struct BasicSetupServices {
  OrvaleService* orvale = nullptr;
  NativeBridgeService* devices = nullptr;
  StorageService* storage = nullptr;
  common::Ui* ui = nullptr;
  static BasicSetupServices of(QObject* item);
  bool complete() const { return orvale && devices && storage && ui; }
};

class BasicSetupState : public QObject, public QQmlParserStatus {
  Q_OBJECT
  Q_INTERFACES(QQmlParserStatus)
  QML_ELEMENT
  Q_PROPERTY(bool connected READ connected NOTIFY connectedChanged)
  Q_PROPERTY(bool native3DofSupported READ native3DofSupported NOTIFY native3DofSupportedChanged)
  Q_PROPERTY(
      bool useNative3Dof READ useNative3Dof WRITE setUseNative3Dof NOTIFY useNative3DofChanged)
  Q_PROPERTY(
      bool basicModeOnly READ basicModeOnly WRITE setBasicModeOnly NOTIFY basicModeOnlyChanged)
  Q_PROPERTY(double curvature READ curvature NOTIFY curvatureChanged)
  Q_PROPERTY(double gap READ gap NOTIFY gapChanged)
  Q_PROPERTY(bool isSingleMonitor READ isSingleMonitor NOTIFY monitorsChanged)
  // [{type, rows, columns}] in the layouts' declaration order.
  Q_PROPERTY(QVariantList layouts READ layouts CONSTANT)

 public:
  explicit BasicSetupState(QObject* parent = nullptr);
  // Closes the connecting dialog if one is open.
  ~BasicSetupState() override;
  void classBegin() override {}
  void componentComplete() override;
  // Asks whether the selected glasses have their own ultrawide and 3DoF modes and starts
  // following the connecting state.
  void attach(const BasicSetupServices& services);

  bool connected() const;
  bool native3DofSupported() const { return native_3dof_supported_; }
  bool useNative3Dof();
  void setUseNative3Dof(bool value);
  bool basicModeOnly() const;
  void setBasicModeOnly(bool value);
  double curvature() const { return curvature_; }
  double gap() const { return gap_; }
  // Fewer than two of the displays the engine may show have capture enabled.
  bool isSingleMonitor() const;
  QVariantList layouts() const;
  std::pair<std::uint32_t, std::uint32_t> resolution() const { return resolution_; }
  bool connecting_dialog_open() const { return dialog_ != nullptr; }

  // The resolution picker's choice, for every layout but the ultrawide.
  Q_INVOKABLE void setResolution(int width, int height);
  // Creates the layout's displays and starts the engine in basic mode; not awaited.
  Q_INVOKABLE void launchLayout(int type);
  // Each sent to the running engine at once.
  Q_INVOKABLE void setCurvature(double value);
  Q_INVOKABLE void setGap(double value);
  // Stops the engine and removes every virtual display; not awaited.
  Q_INVOKABLE void disconnectOrvale();
  Q_INVOKABLE static int columnsFor(double availableWidth) {
    return layout_columns(availableWidth);
  }

 signals:
  void connectedChanged();
  void native3DofSupportedChanged();
  void useNative3DofChanged();
  void basicModeOnlyChanged();
  void curvatureChanged();
  void gapChanged();
  void monitorsChanged();

 private:
  void follow_connecting();

  BasicSetupServices services_;
  std::optional<native::ArDevice> device_;
  bool native_3dof_supported_ = false;
  std::optional<bool> use_native_3dof_;
  double curvature_ = 0.0;
  double gap_ = 0.1;
  std::pair<std::uint32_t, std::uint32_t> resolution_{1920, 1080};
  common::DialogPtr dialog_;
};

// The layouts' drawings for the QML: tiles with their tilt, the ultrawide outline, the boxes.
class DisplayPreviews : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_SINGLETON

 public:
  explicit DisplayPreviews(QObject* parent = nullptr) : QObject(parent) {}
  // [{x, y, width, height, glow, tilted, matrix}] in drawing order; the matrix works in the
  // tile's own coordinates.
  Q_INVOKABLE static QVariantList tiles(int type, double width, double height);
  // [{kind: "move" | "line" | "quad", controlX, controlY, x, y}].
  Q_INVOKABLE static QVariantList outline(double width, double height);
  Q_INVOKABLE static QSizeF box(int type);
};

}  // namespace tarn::app
