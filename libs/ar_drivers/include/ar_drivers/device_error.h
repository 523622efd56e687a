#pragma once

// The error of every glasses driver operation and of driver creation.

#include <cstddef>
#include <expected>
#include <string>
#include <string_view>
#include <variant>

#include "ar_drivers/hid_error.h"
#include "platform/io_error.h"

namespace ar_drivers {

// Socket and file errors are the platform's.
using platform::IoError;
using platform::IoErrorKind;

class DeviceError {
 public:
  enum class Kind {
    IoError,
    HidError,
    NotFound,
    NotImplemented,
    NotSupported,
    PacketTimeout,
    Other,        // a fixed text
    OtherString,  // an owned text
  };

  // Every HID and I/O error converts unchanged.
  DeviceError(ar_drivers::HidError error) : value_(std::move(error)) {}
  DeviceError(ar_drivers::IoError error) : value_(std::move(error)) {}

  static DeviceError not_found() { return DeviceError(Simple{Kind::NotFound}); }
  static DeviceError not_implemented() { return DeviceError(Simple{Kind::NotImplemented}); }
  static DeviceError not_supported() { return DeviceError(Simple{Kind::NotSupported}); }
  static DeviceError packet_timeout() { return DeviceError(Simple{Kind::PacketTimeout}); }
  // A fixed text: only string literals, which outlive every error.
  template <std::size_t N>
  static DeviceError other(const char (&text)[N]) {
    return DeviceError(Fixed{std::string_view(text, N - 1)});
  }
  static DeviceError other_string(std::string text) { return DeviceError(Owned{std::move(text)}); }

  Kind kind() const;
  const ar_drivers::HidError* hid_error() const {
    return std::get_if<ar_drivers::HidError>(&value_);
  }
  const ar_drivers::IoError* io_error() const { return std::get_if<ar_drivers::IoError>(&value_); }

  // "Glasses not found", "I/O error: ...", the HID error's own text, the text of Other...
  std::string text() const;
  // The kind's name, with its payload's debug text in parentheses: "HidError(OpenHidDeviceError)".
  std::string debug_text() const;

  bool operator==(const DeviceError&) const = default;

 private:
  struct Simple {
    Kind kind;
    bool operator==(const Simple&) const = default;
  };
  struct Fixed {
    std::string_view text;
    bool operator==(const Fixed&) const = default;
  };
  struct Owned {
    std::string text;
    bool operator==(const Owned&) const = default;
  };
  using Value = std::variant<ar_drivers::IoError, ar_drivers::HidError, Simple, Fixed, Owned>;

  explicit DeviceError(Value value) : value_(std::move(value)) {}

  Value value_;
};

std::string_view device_error_kind_name(DeviceError::Kind kind);

template <class T>
using DeviceResult = std::expected<T, DeviceError>;

}  // namespace ar_drivers
