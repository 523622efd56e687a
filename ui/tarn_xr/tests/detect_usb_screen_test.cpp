// The USB device report in a window on the test display: the listing's progress, a device with
// empty strings, the report saved and read back by Python, and a failed listing.

#include <gtest/gtest.h>

#include <QApplication>
#include <QFileDialog>
#include <QProcess>

#include "app/modules/usb/detect_usb_state.h"
#include "screen_window.h"

namespace tarn::app {
namespace {

TEST(UsbReport, IdentifiersAndTheIndentedText) {
  // Identifiers are padded to four upper-case hex digits, so 0xABC becomes 0x0ABC.
  EXPECT_EQ(format_usb_id(1), "0x0001");
  EXPECT_EQ(format_usb_id(0xABC), "0x0ABC");
  EXPECT_EQ(format_usb_id(0xFFFF), "0xFFFF");
  // The keys keep their incoming order, the indent is two spaces, the é stays plain UTF-8 and an
  // empty array stays on one line. QJsonDocument would sort the keys and indent by four.
  EXPECT_EQ(
      indented_report(R"([{"vendor_id":1,"name":"é","interfaces":[]}])"),
      QByteArray(
          "[\n  {\n    \"vendor_id\": 1,\n    \"name\": \"é\",\n    \"interfaces\": []\n  }\n]"));
  EXPECT_FALSE(indented_report("not json"));
}

class DetectUsbScreenTest : public ::testing::Test, public ScreenWindow {
 protected:
  DetectUsbScreenTest() {
    // The blank device has nothing but its two ids and its interfaces, which brings out the
    // placeholder texts.
    native::UsbDevice blank;
    blank.vendor_id = 1;
    blank.product_id = 2;
    blank.interfaces = {native::UsbDeviceInterface{0, ""}, native::UsbDeviceInterface{1, "HID"}};
    native::UsbDevice air;
    air.vendor_id = 0x3318;
    air.product_id = 0x0424;
    air.product = "XREAL Air";
    air.manufacturer = "XREAL";
    air.serial = "A1B2";
    native_fake.usb_devices = {blank, air};
    // The report's text is canned apart from the device list above, so changing one does not
    // change the other. 13080 is 0x3318 in decimal.
    native_fake.usb_json =
        R"([{"vendor_id":1,"product_id":2,"product":"","manufacturer":"","serial":"",)"
        R"("interfaces":[{"number":0,"name":""}]},{"vendor_id":13080,"product":"XREAL Air ✓"}])";
  }
  // The save dialog on screen.
  static QFileDialog* save_dialog() {
    // The dialog is a widget of its own and not an item of the window's scene, so find() cannot
    // reach it. Hidden dialogs are passed over, as one may outlive its closing.
    for (QWidget* widget : QApplication::topLevelWidgets()) {
      if (widget->objectName() == "usbSaveDialog" && widget->isVisible())
        return qobject_cast<QFileDialog*>(widget);
    }
    return nullptr;
  }
  // The inner names repeat in each card, so the search starts from the card. A missing item gives
  // an empty text, which fails the comparison instead of crashing.
  QString text_in(const char* item, const char* name) const {
    QQuickItem* found = find(item);
    QQuickItem* inner = found ? find_in(found, name) : nullptr;
    return inner ? inner->property("text").toString() : QString();
  }
};

TEST_F(DetectUsbScreenTest, ADeviceWithEmptyStringsAndItsReportReadBackInPython) {
  // Held back, the listing stays pending until the test completes it, so the progress and the
  // disabled refresh button can be seen.
  native_fake.hold_usb = true;
  show("DetectUsbView");
  ASSERT_TRUE(wait_shown("usbLoading"));
  EXPECT_FALSE(find("refreshUsbButton")->isEnabled());
  ASSERT_EQ(native_fake.pending_usb.size(), 1u);
  native_fake.pending_usb.front().complete(native_fake.usb_devices);
  ASSERT_TRUE(wait_shown("usbDevice1"));
  EXPECT_TRUE(find("refreshUsbButton")->isEnabled());
  // A missing product falls back to a fixed title, and a missing manufacturer or serial to a dash.
  EXPECT_EQ(text_in("usbDevice0", "usbTitle"), "Unknown device");
  EXPECT_EQ(text_in("usbDevice0", "usbSubtitle"), "0x0001:0x0002 \u00B7 \u2014");
  EXPECT_EQ(text_in("usbDevice1", "usbSubtitle"), "0x3318:0x0424 \u00B7 XREAL");
  click_in(find("usbDevice0"), "usbCardHeader");
  ASSERT_TRUE(
      QTest::qWaitFor([&] { return find("usbDevice0")->property("isExpanded").toBool(); }, 10000));
  QQuickItem* manufacturer = find_in(find("usbDevice0"), "usbManufacturer");
  EXPECT_EQ(manufacturer->property("value").toString(), "\u2014");
  EXPECT_EQ(find_in(find("usbDevice0"), "usbSerial")->property("value").toString(), "\u2014");
  for (const char* code : kScreenLanguages) {
    language_switch.select(code);
    photograph("usb_devices");
  }

  const QString saved = home.path("report/tarnxr_usb_devices.json");
  QDir().mkpath(home.path("report"));
  click("shareAllButton");
  QFileDialog* dialog = nullptr;
  // The assignment inside the condition is meant: it keeps the dialog that ended the wait, and
  // null goes on waiting.
  ASSERT_TRUE(QTest::qWaitFor([&] { return (dialog = save_dialog()); }, 10000));
  EXPECT_TRUE(dialog->selectedFiles().value(0).endsWith("/tarnxr_usb_devices.json"));
  dialog->selectFile(saved);
  // accept() is protected in QFileDialog, so it is called by name through the meta-object.
  QMetaObject::invokeMethod(dialog, "accept");
  ASSERT_TRUE(QTest::qWaitFor([&] { return QFile::exists(saved); }, 10000));
  ASSERT_EQ(native_fake.usb_reported.size(), 1u);
  EXPECT_EQ(native_fake.usb_reported[0].size(), 2u);
  QProcess python;
  // A second JSON reader judges the file: line two has to be indented by two spaces, and the
  // content has to equal the canned text by value, whatever the spacing. sys.argv[1] is the saved
  // file, sys.argv[2] the expected JSON.
  python.start("/usr/bin/python3", {"-c",
                                    "import json, sys\n"
                                    "text = open(sys.argv[1], encoding='utf-8').read()\n"
                                    "assert text.splitlines()[1].startswith('  {'), text\n"
                                    "assert json.loads(text) == json.loads(sys.argv[2])\n",
                                    saved, QString::fromStdString(native_fake.usb_json)});
  ASSERT_TRUE(python.waitForFinished(30000));
  EXPECT_EQ(python.exitCode(), 0) << python.readAllStandardError().toStdString();

  // A card's share reports its device alone.
  click_in(find("usbDevice0"), "usbCardShare");
  ASSERT_TRUE(QTest::qWaitFor([&] { return save_dialog(); }, 10000));
  // Nothing needs saving here: the report was already asked for when the dialog came up, and it is
  // the second request, at index 1.
  save_dialog()->reject();
  EXPECT_EQ(native_fake.usb_reported[1].size(), 1u);
  EXPECT_EQ(native_fake.usb_reported[1][0].vendor_id, 1);
}

TEST_F(DetectUsbScreenTest, AFailedListingIsShownAndRefreshComesBack) {
  // Set before the screen is shown, because showing it starts the listing.
  native_fake.usb_error = "libusb busy";
  show("DetectUsbView");
  ASSERT_TRUE(wait_shown("noUsbDevices"));
  ASSERT_TRUE(QTest::qWaitFor([&] { return !bar_texts().isEmpty(); }, 10000));
  EXPECT_TRUE(bar_texts().back().startsWith("Failed to list USB devices: "));
  EXPECT_TRUE(bar_texts().back().contains("libusb busy"));
  EXPECT_EQ(bars.back().at(3).toInt(), 4000);
  EXPECT_TRUE(find("refreshUsbButton")->isEnabled());
  // With the error gone and the list emptied, the refresh succeeds with no devices, which shows
  // the same placeholder as the failure.
  native_fake.usb_error.reset();
  native_fake.usb_devices.clear();
  click("refreshUsbButton");
  ASSERT_TRUE(wait_shown("noUsbDevices"));
  language_switch.select("fr");
  photograph("usb_devices_empty");
}

}  // namespace
}  // namespace tarn::app
