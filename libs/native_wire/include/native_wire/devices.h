#pragma once

// AR devices, USB devices and the virtual game pad's report.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <variant>

#include "native_wire/describe.h"

namespace tarn::native {

namespace ar_device_type {
struct Virtual {
  friend bool operator==(const Virtual&, const Virtual&) = default;
};
struct Xreal {
  friend bool operator==(const Xreal&, const Xreal&) = default;
};
struct XrealOne {
  friend bool operator==(const XrealOne&, const XrealOne&) = default;
};
struct Rokid {
  friend bool operator==(const Rokid&, const Rokid&) = default;
};
struct Nreal {
  friend bool operator==(const Nreal&, const Nreal&) = default;
};
struct Viture {
  friend bool operator==(const Viture&, const Viture&) = default;
};
struct VitureBle {
  friend bool operator==(const VitureBle&, const VitureBle&) = default;
};
struct RayNeo {
  friend bool operator==(const RayNeo&, const RayNeo&) = default;
};
struct OpenXr {
  friend bool operator==(const OpenXr&, const OpenXr&) = default;
};
// Filled by the native library when it builds the remote device.
struct Remote {
  std::string address;
  friend bool operator==(const Remote&, const Remote&) = default;
};
}  // namespace ar_device_type

// The bridge's own order: rayNeo comes after vitureBle, not after nreal as among the engine's
// device kinds, which the engine only ever receives by name.
struct ArDeviceType
    : std::variant<ar_device_type::Virtual, ar_device_type::Xreal, ar_device_type::XrealOne,
                   ar_device_type::Rokid, ar_device_type::Nreal, ar_device_type::Viture,
                   ar_device_type::VitureBle, ar_device_type::RayNeo, ar_device_type::OpenXr,
                   ar_device_type::Remote> {
  using variant::variant;
};

// Identified by its `id`.
struct ArDevice {
  std::string id;
  std::string name;
  std::string brand;
  std::uint16_t vendor_id = 0;
  std::uint16_t product_id = 0;
  ArDeviceType device_type;
  friend bool operator==(const ArDevice&, const ArDevice&) = default;
};

struct UsbDeviceInterface {
  std::uint8_t number = 0;
  std::string name;
  friend bool operator==(const UsbDeviceInterface&, const UsbDeviceInterface&) = default;
};

struct UsbDevice {
  std::uint16_t vendor_id = 0;
  std::uint16_t product_id = 0;
  std::string product;
  std::string manufacturer;
  std::string serial;
  SharedList<UsbDeviceInterface> interfaces;
  friend bool operator==(const UsbDevice&, const UsbDevice&) = default;
};

// The report of a virtual Xbox 360 pad, in the bus driver's field order.
struct VigemXboxGamepadState {
  std::uint16_t buttons = 0;
  std::uint8_t left_trigger = 0;
  std::uint8_t right_trigger = 0;
  std::int16_t thumb_lx = 0;
  std::int16_t thumb_ly = 0;
  std::int16_t thumb_rx = 0;
  std::int16_t thumb_ry = 0;
  friend bool operator==(const VigemXboxGamepadState&, const VigemXboxGamepadState&) = default;
};

// One datagram of the remote game pad: the pad's seven fields, little-endian in 12 bytes.
struct GamepadRemoteData : VigemXboxGamepadState {
  // None below 12 bytes; bytes after the 12th are ignored.
  static std::optional<GamepadRemoteData> decode(std::span<const std::uint8_t> datagram);
  VigemXboxGamepadState to_gamepad_state() const { return *this; }
};

template <>
struct Describe<ar_device_type::Remote> : Newtype<&ar_device_type::Remote::address> {};
template <>
struct Describe<ArDeviceType> {
  static constexpr std::string_view name = "ArDeviceType";
  static constexpr std::array<std::string_view, 10> variants = {
      "virtual", "xreal",     "xrealOne", "rokid",  "nreal",
      "viture",  "vitureBle", "rayNeo",   "openXr", "remote"};
};
template <>
struct Describe<ArDevice> {
  using T = ArDevice;
  static constexpr std::string_view name = "ArDevice";
  static constexpr auto fields = std::tuple{field("id", &T::id),
                                            field("name", &T::name),
                                            field("brand", &T::brand),
                                            field("vendorId", &T::vendor_id),
                                            field("productId", &T::product_id),
                                            field("deviceType", &T::device_type)};
};
template <>
struct Describe<UsbDeviceInterface> {
  using T = UsbDeviceInterface;
  static constexpr std::string_view name = "UsbDeviceInterface";
  static constexpr auto fields = std::tuple{field("number", &T::number), field("name", &T::name)};
};
template <>
struct Describe<UsbDevice> {
  using T = UsbDevice;
  static constexpr std::string_view name = "UsbDevice";
  static constexpr auto fields =
      std::tuple{field("vendorId", &T::vendor_id), field("productId", &T::product_id),
                 field("product", &T::product),    field("manufacturer", &T::manufacturer),
                 field("serial", &T::serial),      field("interfaces", &T::interfaces)};
};
template <>
struct Describe<VigemXboxGamepadState> {
  using T = VigemXboxGamepadState;
  static constexpr std::string_view name = "VigemXboxGamepadState";
  static constexpr auto fields = std::tuple{field("buttons", &T::buttons),
                                            field("leftTrigger", &T::left_trigger),
                                            field("rightTrigger", &T::right_trigger),
                                            field("thumbLx", &T::thumb_lx),
                                            field("thumbLy", &T::thumb_ly),
                                            field("thumbRx", &T::thumb_rx),
                                            field("thumbRy", &T::thumb_ry)};
};

}  // namespace tarn::native
