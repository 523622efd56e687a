#include "desktop_wayland/backend.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <ranges>
#include <string_view>

#include "desktop_wayland/session_bus.h"

namespace desktop_wayland {
namespace {

bool names_gnome(std::string_view desktops) {
  for (auto part : desktops | std::views::split(':')) {
    std::string_view name(part.begin(), part.end());
    if (std::ranges::equal(name, std::string_view("gnome"), [](char a, char b) {
          return std::tolower(static_cast<unsigned char>(a)) == b;
        })) {
      return true;
    }
  }
  return false;
}

std::string variable(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr ? value : "";
}

}  // namespace

DesktopBackend choose_backend(const SessionFacts& facts) {
  if (facts.wayland_display.empty()) return DesktopBackend::x11;
  return names_gnome(facts.current_desktop) || facts.mutter_on_bus ? DesktopBackend::gnome_wayland
                                                                   : DesktopBackend::x11;
}

SessionFacts session_facts() {
  SessionFacts facts{variable("WAYLAND_DISPLAY"), variable("XDG_CURRENT_DESKTOP"), false};
  if (!facts.wayland_display.empty() && !names_gnome(facts.current_desktop)) {
    auto bus = SessionBus::open();
    facts.mutter_on_bus = bus && (*bus)->has_owner("org.gnome.Mutter.DisplayConfig");
  }
  return facts;
}

DesktopBackend process_backend() {
  static const DesktopBackend chosen = choose_backend(session_facts());
  return chosen;
}

}  // namespace desktop_wayland
