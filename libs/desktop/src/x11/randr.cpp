#include "x11/randr.h"

#include <X11/Xatom.h>

#include "monitors/monitor_facts.h"
#include "x11/properties.h"

namespace desktop::x11 {

std::string randr_missing(Display* display) {
  int event_base = 0;
  int error_base = 0;
  int major = 0;
  int minor = 0;
  if (!XRRQueryExtension(display, &event_base, &error_base) ||
      !XRRQueryVersion(display, &major, &minor)) {
    return "the X server has no RandR extension";
  }
  if (major < 1 || (major == 1 && minor < 5)) {
    return "the X server's RandR " + std::to_string(major) + "." + std::to_string(minor) +
           " lists no monitors (1.5 needed)";
  }
  return {};
}

const XRRModeInfo* find_mode(const XRRScreenResources& resources, RRMode mode) {
  for (int i = 0; i < resources.nmode; ++i) {
    if (resources.modes[i].id == mode) return &resources.modes[i];
  }
  return nullptr;
}

std::string edid_name(Display* display, RROutput output) {
  Atom edid = XInternAtom(display, RR_PROPERTY_RANDR_EDID, True);
  if (edid == None) return {};
  Atom type = None;
  int format = 0;
  unsigned long count = 0;
  unsigned long bytes_after = 0;
  unsigned char* data = nullptr;
  int status = XRRGetOutputProperty(display, output, edid, 0, 64, False, False, AnyPropertyType,
                                    &type, &format, &count, &bytes_after, &data);
  XPtr<unsigned char> owned(data);
  if (status != Success || format != 8 || data == nullptr) return {};
  auto name = monitor_facts::edid_monitor_name(
      std::string_view(reinterpret_cast<const char*>(data), count));
  return name.value_or(std::string());
}

}  // namespace desktop::x11
