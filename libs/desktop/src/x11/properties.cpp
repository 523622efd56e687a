#include "x11/properties.h"

#include <X11/Xatom.h>

#include <algorithm>

namespace desktop::x11 {

namespace {

struct Property {
  Atom type = None;
  int format = 0;
  unsigned long count = 0;
  XPtr<unsigned char> data;
};

// Reads up to `max_units` 32-bit units of the property; `type` may be AnyPropertyType.
std::optional<Property> read_property(Display* display, Window window, Atom property, Atom type,
                                      long max_units) {
  Property result;
  unsigned long bytes_after = 0;
  unsigned char* data = nullptr;
  int status = XGetWindowProperty(display, window, property, 0, max_units, False, type,
                                  &result.type, &result.format, &result.count, &bytes_after, &data);
  result.data.reset(data);
  if (status != Success || result.type == None) return std::nullopt;
  if (type != AnyPropertyType && result.type != type) return std::nullopt;
  return result;
}

}  // namespace

std::string atom_name(Display* display, Atom atom) {
  XPtr<char> name(XGetAtomName(display, atom));
  return name ? std::string(name.get()) : std::string();
}

std::optional<std::vector<unsigned long>> read_items(Display* display, Window window, Atom property,
                                                     Atom type, long max_items) {
  auto read = read_property(display, window, property, type, max_items);
  if (!read || read->format != 32) return std::nullopt;
  // Xlib hands 32-bit items over as longs.
  const auto* items = reinterpret_cast<const unsigned long*>(read->data.get());
  return std::vector<unsigned long>(items, items + read->count);
}

std::optional<std::string> read_bytes(Display* display, Window window, Atom property, Atom type,
                                      long max_bytes) {
  auto read = read_property(display, window, property, type, (max_bytes + 3) / 4);
  if (!read || read->format != 8) return std::nullopt;
  const auto* bytes = reinterpret_cast<const char*>(read->data.get());
  return std::string(bytes, std::min<unsigned long>(read->count, max_bytes));
}

}  // namespace desktop::x11
