/*
 * Describes HID failures as a kind plus optional data. The kind indexes one table that holds both
 * its name and its message; text() builds on the message and debug_text() on the name. Two kinds
 * carry data, a DeviceInfo or a free text, and have factory functions that supply it.
 */
#include "ar_drivers/hid_error.h"

#include <array>
#include <cassert>

#include "json/debug_text.h"

namespace ar_drivers {
namespace {

struct KindText {
  std::string_view name;
  std::string_view message;
};

// Indexed by the numeric value of Kind: a new enumerator needs its row at the same position, or
// later kinds get the wrong texts.
constexpr std::array<KindText, 17> kinds = {{
    {"InitializationError", "Failed to initialize HID API"},
    {"OpenHidDeviceError", "Failed to open HID device"},
    {"NotSupported", "HID operation not supported"},
    {"OpenHidDeviceWithDeviceInfoError", "Failed to open HID device with device info"},
    {"InvalidZeroSizeData", "Invalid zero size data"},
    {"InvalidUTF8", "Invalid UTF-8 string"},
    {"ReadError", "Failed to read from HID device"},
    {"WriteError", "Failed to write to HID device"},
    {"SendFeatureReportError", "Failed to send feature report"},
    {"GetFeatureReportError", "Failed to get feature report"},
    {"SetBlockingModeError", "Failed to set blocking mode"},
    {"GetStringError", "Failed to get string from device"},
    {"GetIndexedStringError", "Failed to get indexed string"},
    {"GetReportDescriptorError", "Failed to get report descriptor"},
    {"GetDeviceInfoError", "Failed to get device info"},
    {"WrapSysDeviceError", "Failed to wrap system device"},
    {"Other", "HID error: "},
}};

const KindText& entry(HidError::Kind kind) {
  return kinds[static_cast<std::size_t>(kind)];
}

}  // namespace

std::string_view hid_error_kind_name(HidError::Kind kind) {
  return entry(kind).name;
}

HidError::HidError(Kind kind, std::optional<DeviceInfo> info, std::string detail)
    : kind_(kind), device_info_(std::move(info)), detail_(std::move(detail)) {}

HidError::HidError(Kind kind) : kind_(kind) {
  // These two kinds need data that this constructor cannot take; use open_with_device_info() or
  // other(). The check is gone in builds with NDEBUG.
  assert(kind != Kind::OpenHidDeviceWithDeviceInfoError && kind != Kind::Other);
}

HidError HidError::open_with_device_info(DeviceInfo info) {
  return HidError(Kind::OpenHidDeviceWithDeviceInfoError, std::move(info), {});
}

HidError HidError::other(std::string text) {
  return HidError(Kind::Other, {}, std::move(text));
}

std::string HidError::text() const {
  std::string out(entry(kind_).message);
  // The message for Other ends in a colon and a space, so a detail of "busy" gives "HID error:
  // busy".
  if (kind_ == Kind::Other) out += detail_;
  return out;
}

std::string HidError::debug_text() const {
  std::string out(entry(kind_).name);
  if (device_info_) {
    out += " { device_info: ";
    // The qualified name is needed because the member debug_text hides the free function.
    out += ar_drivers::debug_text(*device_info_);
    out += " }";
  } else if (kind_ == Kind::Other) {
    out += '(';
    json::append_debug_string(out, detail_);
    out += ')';
  }
  return out;
}

}  // namespace ar_drivers
