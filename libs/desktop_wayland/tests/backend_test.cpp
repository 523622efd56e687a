#include "desktop_wayland/backend.h"

#include <gtest/gtest.h>

namespace desktop_wayland {
namespace {

struct Case {
  const char* what;
  SessionFacts facts;
  DesktopBackend expected;
};

class ChooseBackend : public testing::TestWithParam<Case> {};

TEST_P(ChooseBackend, FromTheSessionsFacts) {
  EXPECT_EQ(choose_backend(GetParam().facts), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ChooseBackend,
    testing::Values(
        Case{"gnome_wayland", {"wayland-0", "GNOME", false}, DesktopBackend::gnome_wayland},
        Case{"ubuntu_gnome", {"wayland-0", "ubuntu:GNOME", false}, DesktopBackend::gnome_wayland},
        Case{"lower_case", {"wayland-1", "gnome", false}, DesktopBackend::gnome_wayland},
        Case{"mutter_on_bus", {"wayland-0", "", true}, DesktopBackend::gnome_wayland},
        Case{"gnome_on_x11", {"", "GNOME", true}, DesktopBackend::x11},
        Case{"kde_wayland", {"wayland-0", "KDE", false}, DesktopBackend::x11},
        Case{"gnome_flashback_part", {"wayland-0", "GNOME-Flashback", false}, DesktopBackend::x11},
        Case{"plain_x11", {"", "", false}, DesktopBackend::x11}),
    [](const testing::TestParamInfo<Case>& info) { return std::string(info.param.what); });

}  // namespace
}  // namespace desktop_wayland
