#pragma once

// The state of the USB device report: the devices the native library lists, shown as cards,
// and the report of all of them or of one, saved as "tarnxr_usb_devices.json".

#include <QObject>
#include <QQmlEngine>
#include <QQmlParserStatus>
#include <QString>
#include <QVariantList>

#include <cstdint>
#include <optional>
#include <vector>

#include "native_wire/devices.h"

namespace tarn::common {
class Ui;
}

namespace tarn::app {

class NativeBridgeService;

// "0x" and the upper-case hexadecimal digits, at least four: 1 gives "0x0001".
QString format_usb_id(std::uint16_t id);

// The native library's JSON text again with two blanks of indent per level; none when it is no
// JSON.
std::optional<QByteArray> indented_report(const std::string& json_text);

class DetectUsbState : public QObject, public QQmlParserStatus {
  Q_OBJECT
  Q_INTERFACES(QQmlParserStatus)
  QML_ELEMENT
  Q_PROPERTY(bool loading READ loading NOTIFY changed)
  // [{product, subtitle, vendorId, productId, manufacturer, serial, interfaces: [{number, name}]}]
  // with the identifiers formatted and empty texts but the product's shown as "—".
  Q_PROPERTY(QVariantList devices READ devices NOTIFY changed)

 public:
  static constexpr const char* kReportName = "tarnxr_usb_devices.json";

  explicit DetectUsbState(QObject* parent = nullptr);

  void attach(NativeBridgeService& devices, common::Ui& ui);

  void classBegin() override {}
  void componentComplete() override;

  bool loading() const { return loading_; }
  QVariantList devices() const;

  // Lists the devices again; the previous list stays when the listing fails.
  Q_INVOKABLE void load();
  // Builds the report of every listed device (-1) or of the one at `index` and offers it in a
  // save dialog (the "usbSaveDialog" window) proposing "tarnxr_usb_devices.json".
  Q_INVOKABLE void share(int index);
  // Writes `report` to `file`; false when it cannot be written.
  static bool save_report(const QByteArray& report, const QString& file);

 signals:
  void changed();

 private:
  NativeBridgeService* service_ = nullptr;
  common::Ui* ui_ = nullptr;
  bool loading_ = true;
  std::vector<native::UsbDevice> devices_;
};

}  // namespace tarn::app
