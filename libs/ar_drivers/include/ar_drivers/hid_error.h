#pragma once

// The HID wrapper's error: one kind with a fixed message, two of them with a payload.

#include <optional>
#include <string>
#include <string_view>

#include "ar_drivers/device_info.h"

namespace ar_drivers {

class HidError {
 public:
  enum class Kind {
    InitializationError,
    OpenHidDeviceError,
    NotSupported,
    OpenHidDeviceWithDeviceInfoError,  // carries the DeviceInfo that could not be opened
    InvalidZeroSizeData,
    InvalidUTF8,
    ReadError,
    WriteError,
    SendFeatureReportError,
    GetFeatureReportError,
    SetBlockingModeError,
    GetStringError,
    GetIndexedStringError,
    GetReportDescriptorError,
    GetDeviceInfoError,
    WrapSysDeviceError,
    Other,  // carries a text
  };

  // A kind without payload; the two payload kinds are built by the functions below.
  explicit HidError(Kind kind);
  static HidError open_with_device_info(DeviceInfo info);
  static HidError other(std::string text);

  Kind kind() const { return kind_; }
  const DeviceInfo* device_info() const { return device_info_ ? &*device_info_ : nullptr; }
  // The display text: the kind's fixed message, "HID error: " and the text for Other.
  std::string text() const;
  // The kind's name; with its device info or text for the payload kinds.
  std::string debug_text() const;

  bool operator==(const HidError&) const = default;

 private:
  HidError(Kind kind, std::optional<DeviceInfo> info, std::string detail);

  Kind kind_;
  std::optional<DeviceInfo> device_info_;
  std::string detail_;
};

std::string_view hid_error_kind_name(HidError::Kind kind);

}  // namespace ar_drivers
