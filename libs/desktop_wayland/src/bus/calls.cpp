#include "bus/calls.h"

namespace desktop_wayland::bus {

std::expected<void, std::string> read_dictionary(sd_bus_message* message,
                                                 const DictionaryEntry& entry) {
  const auto failed = [](int r) {
    return std::unexpected("a malformed dictionary: " + errno_text(r));
  };
  if (int r = sd_bus_message_enter_container(message, 'a', "{sv}"); r < 0) return failed(r);
  for (;;) {
    int r = sd_bus_message_enter_container(message, 'e', "sv");
    if (r < 0) return failed(r);
    if (r == 0) break;
    const char* key = nullptr;
    if (r = sd_bus_message_read_basic(message, 's', &key); r < 0) return failed(r);
    if (!entry(key, message)) {
      if (r = sd_bus_message_skip(message, "v"); r < 0) return failed(r);
    }
    if (r = sd_bus_message_exit_container(message); r < 0) return failed(r);
  }
  if (int r = sd_bus_message_exit_container(message); r < 0) return failed(r);
  return {};
}

}  // namespace desktop_wayland::bus
