/*
 * Pins the exact wording of HidError and DeviceError, both the plain text and the debug form, and
 * checks that a DeviceError keeps the HID or I/O error it was made from. The two large tests are
 * tables, where each row holds an error next to the strings it must produce. In the DeviceError
 * table some rows start from a HidError or an IoError, so they cover the implicit conversion as
 * well.
 */
#include <cerrno>

#include <gtest/gtest.h>

#include "ar_drivers/device_error.h"

namespace ar_drivers {
namespace {

// The serial number is set but must not turn up in the debug text, whose expected form lists
// vendor id, product id and path. The ids are printed there in decimal: 0x3318 is 3*4096 + 3*256 +
// 24 = 13080, and 0x0424 is 1024 + 36 = 1060.
DeviceInfo sample_info() {
  DeviceInfo info;
  info.vendor_id = 0x3318;
  info.product_id = 0x0424;
  info.path = "/dev/hidraw3";
  info.serial_number = "never shown";
  return info;
}

TEST(HidErrorTest, EveryKindHasItsTextAndName) {
  using K = HidError::Kind;
  // Two rows use factories because their errors carry data. The text given to other appears in
  // both forms, while the device info shows in the debug form only.
  const struct {
    HidError error;
    std::string text;
    std::string debug;
  } cases[] = {
      {HidError(K::InitializationError), "Failed to initialize HID API", "InitializationError"},
      {HidError(K::OpenHidDeviceError), "Failed to open HID device", "OpenHidDeviceError"},
      {HidError(K::NotSupported), "HID operation not supported", "NotSupported"},
      {HidError::open_with_device_info(sample_info()), "Failed to open HID device with device info",
       "OpenHidDeviceWithDeviceInfoError { device_info: DeviceInfo { vendor_id: 13080, "
       "product_id: 1060, path: \"/dev/hidraw3\" } }"},
      {HidError(K::InvalidZeroSizeData), "Invalid zero size data", "InvalidZeroSizeData"},
      {HidError(K::InvalidUTF8), "Invalid UTF-8 string", "InvalidUTF8"},
      {HidError(K::ReadError), "Failed to read from HID device", "ReadError"},
      {HidError(K::WriteError), "Failed to write to HID device", "WriteError"},
      {HidError(K::SendFeatureReportError), "Failed to send feature report",
       "SendFeatureReportError"},
      {HidError(K::GetFeatureReportError), "Failed to get feature report", "GetFeatureReportError"},
      {HidError(K::SetBlockingModeError), "Failed to set blocking mode", "SetBlockingModeError"},
      {HidError(K::GetStringError), "Failed to get string from device", "GetStringError"},
      {HidError(K::GetIndexedStringError), "Failed to get indexed string", "GetIndexedStringError"},
      {HidError(K::GetReportDescriptorError), "Failed to get report descriptor",
       "GetReportDescriptorError"},
      {HidError(K::GetDeviceInfoError), "Failed to get device info", "GetDeviceInfoError"},
      {HidError(K::WrapSysDeviceError), "Failed to wrap system device", "WrapSysDeviceError"},
      {HidError::other("Input/output error"), "HID error: Input/output error",
       "Other(\"Input/output error\")"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(c.error.text(), c.text);
    EXPECT_EQ(c.error.debug_text(), c.debug);
  }
}

TEST(DeviceErrorTest, TextsAndDiagnosticForms) {
  // An IoError made with a message prints as Custom, one made from errno as Os with its number;
  // 111 and "Connection refused" are what Linux gives for ECONNREFUSED, not every system.
  // DeviceError puts "I/O error: " before an I/O text but passes a HID text through unchanged: the
  // "HID error: " prefix comes from HidError::other itself.
  const struct {
    DeviceError error;
    DeviceError::Kind kind;
    std::string text;
    std::string debug;
  } cases[] = {
      {IoError(IoErrorKind::UnexpectedEof, "Connection closed"), DeviceError::Kind::IoError,
       "I/O error: Connection closed",
       "IoError(Custom { kind: UnexpectedEof, error: \"Connection closed\" })"},
      {IoError::from_errno(ECONNREFUSED), DeviceError::Kind::IoError,
       "I/O error: Connection refused",
       "IoError(Os { code: 111, kind: ConnectionRefused, message: \"Connection refused\" })"},
      {HidError(HidError::Kind::OpenHidDeviceError), DeviceError::Kind::HidError,
       "Failed to open HID device", "HidError(OpenHidDeviceError)"},
      {HidError::other("No such device"), DeviceError::Kind::HidError, "HID error: No such device",
       "HidError(Other(\"No such device\"))"},
      {DeviceError::not_found(), DeviceError::Kind::NotFound, "Glasses not found", "NotFound"},
      {DeviceError::not_implemented(), DeviceError::Kind::NotImplemented,
       "Not implemented for these glasses", "NotImplemented"},
      {DeviceError::not_supported(), DeviceError::Kind::NotSupported, "Not supported",
       "NotSupported"},
      {DeviceError::packet_timeout(), DeviceError::Kind::PacketTimeout, "Packet timeout",
       "PacketTimeout"},
      {DeviceError::other("Viture requires official SDK"), DeviceError::Kind::Other,
       "Viture requires official SDK", "Other(\"Viture requires official SDK\")"},
      {DeviceError::other_string("OpenTrack UDP packet too short: 47 bytes (expected 48)"),
       DeviceError::Kind::OtherString, "OpenTrack UDP packet too short: 47 bytes (expected 48)",
       "OtherString(\"OpenTrack UDP packet too short: 47 bytes (expected 48)\")"},
  };
  for (const auto& c : cases) {
    // Kinds are compared with the text as the failure message, since the kind alone would not tell
    // which row went wrong.
    EXPECT_EQ(c.error.kind(), c.kind) << c.text;
    EXPECT_EQ(c.error.text(), c.text);
    EXPECT_EQ(c.error.debug_text(), c.debug);
  }
}

TEST(DeviceErrorTest, KeepsTheWrappedErrors) {
  const DeviceError hid = HidError::open_with_device_info(sample_info());
  // The accessor for the kind of error that is not wrapped gives null, so the pointer is asserted
  // before it is dereferenced.
  ASSERT_NE(hid.hid_error(), nullptr);
  EXPECT_EQ(*hid.hid_error()->device_info(), sample_info());
  EXPECT_EQ(hid.io_error(), nullptr);

  const DeviceError io = IoError::from_errno(ETIMEDOUT);
  ASSERT_NE(io.io_error(), nullptr);
  // The errno is turned into a kind, and the raw number stays available beside it.
  EXPECT_EQ(io.io_error()->kind(), IoErrorKind::TimedOut);
  EXPECT_EQ(io.io_error()->os_code(), ETIMEDOUT);
  // Both errors have the text "a"; they are unequal because one is of kind Other and the other of
  // kind OtherString.
  EXPECT_NE(DeviceError::other("a"), DeviceError::other_string("a"));
}

}  // namespace
}  // namespace ar_drivers
