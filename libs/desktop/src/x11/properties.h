#pragma once

#include <X11/Xlib.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace desktop::x11 {

struct XFreeDeleter {
  void operator()(void* memory) const {
    if (memory != nullptr) XFree(memory);
  }
};

template <class T>
using XPtr = std::unique_ptr<T, XFreeDeleter>;

// The atom's name; empty when the server does not know the atom.
std::string atom_name(Display* display, Atom atom);

// The items of a 32-bit property of the given type (windows, atoms, cardinals), at most
// `max_items`; none when the window lacks the property or it has another type or format.
std::optional<std::vector<unsigned long>> read_items(Display* display, Window window, Atom property,
                                                     Atom type, long max_items = 65536);

// The bytes of an 8-bit property of the given type, at most `max_bytes`; none when absent.
std::optional<std::string> read_bytes(Display* display, Window window, Atom property, Atom type,
                                      long max_bytes = 4096);

}  // namespace desktop::x11
