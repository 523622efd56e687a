#pragma once

// sd-bus method calls and the reading of their replies, every failure an error text.

#include <systemd/sd-bus.h>

#include <cstdint>
#include <expected>
#include <functional>
#include <string>
#include <string_view>
#include <utility>

#include "platform/os_error.h"

namespace desktop_wayland::bus {

// The system's text for a negative errno that sd-bus returned.
inline std::string errno_text(int negative_errno) {
  return platform::os_error_text(-negative_errno);
}

// An owned message.
class Message {
 public:
  explicit Message(sd_bus_message* message) : message_(message) {}
  ~Message() { sd_bus_message_unref(message_); }
  Message(Message&& other) noexcept : message_(std::exchange(other.message_, nullptr)) {}
  Message& operator=(Message&& other) noexcept {
    std::swap(message_, other.message_);
    return *this;
  }
  sd_bus_message* get() const { return message_; }

 private:
  sd_bus_message* message_;
};

// Where a method lives.
struct Method {
  const char* destination;
  const char* path;
  const char* interface;
  const char* member;
};

// The method's reply, or the error's name and message.
template <typename... Args>
std::expected<Message, std::string> call(sd_bus* bus, const Method& method, const char* types,
                                         Args... args) {
  sd_bus_error error = SD_BUS_ERROR_NULL;
  sd_bus_message* reply = nullptr;
  const int r = sd_bus_call_method(bus, method.destination, method.path, method.interface,
                                   method.member, &error, &reply, types, args...);
  if (r < 0) {
    std::string text = std::string(method.member) +
                       " failed: " + (error.message != nullptr ? error.message : errno_text(r));
    sd_bus_error_free(&error);
    return std::unexpected(std::move(text));
  }
  return Message(reply);
}

// Reads an a{sv}: `entry` gets each key with the message at its variant and must read or skip
// the variant; the others are skipped by returning false.
using DictionaryEntry = std::function<bool(std::string_view key, sd_bus_message* message)>;
std::expected<void, std::string> read_dictionary(sd_bus_message* message,
                                                 const DictionaryEntry& entry);

// A variant's value of a basic type (`type` one letter); false, the variant left unread, when
// it holds another type.
template <typename T>
bool read_variant(sd_bus_message* message, char type, T* value) {
  const char contents[2] = {type, '\0'};
  if (sd_bus_message_enter_container(message, 'v', contents) <= 0) return false;
  const bool read = sd_bus_message_read_basic(message, type, value) > 0;
  return sd_bus_message_exit_container(message) >= 0 && read;
}

}  // namespace desktop_wayland::bus
