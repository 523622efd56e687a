/*
 * Turns a device error into its kind, a message for users and a debug form. All three visit the
 * variant value_: the alternative it holds decides the result, and just the Simple alternative
 * stores its kind. The HID and I/O alternatives pass the work on to their own text methods.
 */
#include "ar_drivers/device_error.h"

#include <array>

#include "json/debug_text.h"

namespace ar_drivers {
namespace {

// Indexed by the numeric value of Kind, so the order here must follow the enumerators.
constexpr std::array<std::string_view, 8> kind_names = {
    "IoError",      "HidError",      "NotFound", "NotImplemented",
    "NotSupported", "PacketTimeout", "Other",    "OtherString"};

// Merges several lambdas into one visitor. The visits below have no catch-all, so a new
// alternative in value_ must get its own lambda in each of them.
template <class... F>
struct Overload : F... {
  using F::operator()...;
};
template <class... F>
Overload(F...) -> Overload<F...>;

}  // namespace

std::string_view device_error_kind_name(DeviceError::Kind kind) {
  return kind_names[static_cast<std::size_t>(kind)];
}

// Fixed and Owned both carry free text; they map to different kinds, Other and OtherString.
DeviceError::Kind DeviceError::kind() const {
  return std::visit(
      Overload{[](const ar_drivers::IoError&) { return Kind::IoError; },
               [](const ar_drivers::HidError&) { return Kind::HidError; },
               [](const Simple& s) { return s.kind; }, [](const Fixed&) { return Kind::Other; },
               [](const Owned&) { return Kind::OtherString; }},
      value_);
}

std::string DeviceError::text() const {
  return std::visit(Overload{[](const ar_drivers::IoError& e) { return "I/O error: " + e.text(); },
                             [](const ar_drivers::HidError& e) { return e.text(); },
                             [](const Simple& s) -> std::string {
                               switch (s.kind) {
                                 case Kind::NotFound:
                                   return "Glasses not found";
                                 case Kind::NotImplemented:
                                   return "Not implemented for these glasses";
                                 case Kind::NotSupported:
                                   return "Not supported";
                                 // Simple kinds without a case above get the time-out message, so
                                 // a new one needs its own case.
                                 default:
                                   return "Packet timeout";
                               }
                             },
                             [](const Fixed& f) { return std::string(f.text); },
                             [](const Owned& o) { return o.text; }},
                    value_);
}

// The kind name comes first, then the payload in brackets. Simple has no payload: a missing device
// gives just NotFound here, while text() gives "Glasses not found".
std::string DeviceError::debug_text() const {
  std::string out(device_error_kind_name(kind()));
  std::visit(Overload{[&](const ar_drivers::IoError& e) { out += '(' + e.debug_text() + ')'; },
                      [&](const ar_drivers::HidError& e) { out += '(' + e.debug_text() + ')'; },
                      [](const Simple&) {},
                      [&](const Fixed& f) {
                        out += '(';
                        json::append_debug_string(out, f.text);
                        out += ')';
                      },
                      [&](const Owned& o) {
                        out += '(';
                        json::append_debug_string(out, o.text);
                        out += ')';
                      }},
             value_);
  return out;
}

}  // namespace ar_drivers
