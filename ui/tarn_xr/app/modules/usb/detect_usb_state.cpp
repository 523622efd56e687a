/*
 * Lists the USB devices through the native bridge, turns them into formatted maps for the cards,
 * and saves a JSON report of them. `attach` must come before `load` and `share`, which use the
 * service unchecked. Listing and report building answer through callbacks that do nothing once the
 * state is gone. The report text is validated by Qt's parser but laid out by a small scanner here,
 * and a save dialog then carries it independently of the state.
 */
#include "app/modules/usb/detect_usb_state.h"

#include <QDebug>
#include <QFile>
#include <QFileDialog>
#include <QJsonDocument>
#include <QPointer>
#include <QVariantMap>

#include "app/services/native_bridge_service.h"
#include "tarn_common/log.h"
#include "tarn_common/qml_services.h"
#include "tarn_common/ui.h"
#include "tarnxr_locale/localisation.h"

namespace tarn::app {

namespace {

const QString kNone = QStringLiteral("\u2014");

QString or_none(const std::string& text) {
  return text.empty() ? kNone : QString::fromStdString(text);
}

// The text's tokens as they are (member order, numbers, escapes), laid out again.
QByteArray reindented(const QByteArray& text) {
  // Relies on text that has already parsed as JSON, so quotes and brackets are balanced. For
  // example {"a":[1,2]} becomes six lines: the opening brace, "a": [ at two blanks, 1, and 2 at
  // four, then ] at two and } at none.
  QByteArray out;
  int depth = 0;
  const auto newline = [&] { out += '\n' + QByteArray(2 * depth, ' '); };
  const auto next_token = [&](qsizetype from) {
    while (from < text.size() && QChar::isSpace(static_cast<uchar>(text[from])))
      ++from;
    // At the end of the text the zero character matches neither closing bracket.
    return from < text.size() ? text[from] : '\0';
  };
  for (qsizetype i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '"') {
      const qsizetype start = i++;
      // Strings are copied whole, so brackets, commas and blanks inside them are not taken for
      // structure. A backslash skips two characters, which keeps an escaped quote from ending the
      // string. The loop stops on the closing quote and the outer `++i` steps past it.
      while (i < text.size() && text[i] != '"')
        i += text[i] == '\\' ? 2 : 1;
      out += text.mid(start, i - start + 1);
    } else if (c == '{' || c == '[') {
      out += c;
      const char close = c == '{' ? '}' : ']';
      // An empty object or array stays on one line. The index is moved onto its closing bracket,
      // so the branch below never sees it and `depth` stays balanced.
      if (next_token(i + 1) == close) {
        out += close;
        while (text[i] != close)
          ++i;
      } else {
        ++depth;
        newline();
      }
    } else if (c == '}' || c == ']') {
      // The depth drops before the line break, which aligns the closing bracket with the line that
      // opened it.
      --depth;
      newline();
      out += c;
    } else if (c == ',') {
      out += c;
      newline();
    } else if (c == ':') {
      out += ": ";
    } else if (!QChar::isSpace(static_cast<uchar>(c))) {
      // Numbers, true, false and null pass through character by character; blanks between tokens
      // are dropped.
      out += c;
    }
  }
  return out;
}

}  // namespace

QString format_usb_id(std::uint16_t id) {
  // For example 1452 is "5ac" in base 16, then "5AC", padded to "05AC", and gives "0x05AC". Only
  // the digits are upper-cased, as the prefix is added last.
  return QStringLiteral("0x") + QString::number(id, 16).toUpper().rightJustified(4, u'0');
}

std::optional<QByteArray> indented_report(const std::string& json_text) {
  const QByteArray text = QByteArray::fromStdString(json_text);
  QJsonParseError error;
  // Parsed only to learn whether the text is valid. The document is discarded, because writing it
  // out again would sort the members of objects.
  QJsonDocument::fromJson(text, &error);
  if (error.error != QJsonParseError::NoError) return std::nullopt;
  return reindented(text);
}

DetectUsbState::DetectUsbState(QObject* parent) : QObject(parent) {}

void DetectUsbState::componentComplete() {
  QQmlEngine* engine = qmlEngine(this);
  auto* devices = engine ? common::service_for<NativeBridgeService>(engine) : nullptr;
  auto* ui = engine ? common::service_for<common::Ui>(engine) : nullptr;
  if (devices && ui) attach(*devices, *ui);
}

void DetectUsbState::attach(NativeBridgeService& devices, common::Ui& ui) {
  service_ = &devices;
  ui_ = &ui;
  load();
}

QVariantList DetectUsbState::devices() const {
  QVariantList list;
  for (const native::UsbDevice& device : devices_) {
    QVariantList interfaces;
    for (const native::UsbDeviceInterface& interface : device.interfaces) {
      interfaces.append(QVariantMap{{"number", QString::number(interface.number)},
                                    {"name", or_none(interface.name)}});
    }
    // With vendor 1, product 2 and no manufacturer the subtitle reads "0x0001:0x0002 · —".
    list.append(QVariantMap{
        {"product", QString::fromStdString(device.product)},
        {"subtitle", format_usb_id(device.vendor_id) + u':' + format_usb_id(device.product_id) +
                         QStringLiteral(" \u00B7 ") + or_none(device.manufacturer)},
        {"vendorId", format_usb_id(device.vendor_id)},
        {"productId", format_usb_id(device.product_id)},
        {"manufacturer", or_none(device.manufacturer)},
        {"serial", or_none(device.serial)},
        {"interfaces", interfaces}});
  }
  return list;
}

void DetectUsbState::load() {
  loading_ = true;
  emit changed();
  QPointer self(this);
  service_->listUsbDevices([self](native::BridgeResult<std::vector<native::UsbDevice>> listed) {
    if (!self) return;
    // Cleared on success and failure alike, so the page does not stay in its loading state after
    // an error.
    self->loading_ = false;
    if (listed) {
      self->devices_ = std::move(*listed);
    } else {
      const QString error = QString::fromStdString(listed.error().text());
      // Bridge errors carry no stack trace: the error alone.
      qDebug().noquote() << QStringLiteral("Failed to list USB devices: ") + error;
      self->ui_->presentError(locale::text("settingsFailedListUsb", {error}));
    }
    emit self->changed();
  });
}

void DetectUsbState::share(int index) {
  std::vector<native::UsbDevice> reported;
  if (index < 0) {
    reported = devices_;
  } else if (index < static_cast<int>(devices_.size())) {
    reported.push_back(devices_[static_cast<std::size_t>(index)]);
  } else {
    return;
  }
  QPointer self(this);
  service_->usbDevicesToJson(reported, [self](native::BridgeResult<std::string> text) {
    if (!self || !text) return;
    auto report = indented_report(*text);
    if (!report) return;
    auto* dialog = new QFileDialog(nullptr, locale::text("settingsUsbDevicesTitle"), QString(),
                                   QStringLiteral("JSON (*.json)"));
    dialog->setObjectName(QStringLiteral("usbSaveDialog"));
    // The dialog has no parent and `open` returns at once, so it must delete itself when closed.
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setAcceptMode(QFileDialog::AcceptSave);
    dialog->selectFile(QString::fromLatin1(kReportName));
    // The handler owns the report and does not touch the state, so saving still works after the
    // page has been closed.
    QObject::connect(dialog, &QFileDialog::fileSelected, dialog,
                     [report = std::move(*report)](const QString& file) {
                       if (!save_report(report, file))
                         log::error(QStringLiteral("The USB report cannot be saved to ") + file);
                     });
    dialog->open();
  });
}

bool DetectUsbState::save_report(const QByteArray& report, const QString& file) {
  QFile out(file);
  if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate)) return false;
  // A partial write counts as a failure too.
  return out.write(report) == report.size();
}

}  // namespace tarn::app
