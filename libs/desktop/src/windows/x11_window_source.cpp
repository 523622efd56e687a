#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XRes.h>

#include <algorithm>
#include <array>
#include <string_view>

#include "desktop/windows.h"
#include "text/utf8.h"
#include "windows/window_kind.h"
#include "x11/error_trap.h"
#include "x11/properties.h"

namespace desktop {

namespace {

constexpr long max_title_bytes = 4096;

constexpr std::array<const char*, 14> window_type_names = {
    "_NET_WM_WINDOW_TYPE_NORMAL",        "_NET_WM_WINDOW_TYPE_DIALOG",
    "_NET_WM_WINDOW_TYPE_UTILITY",       "_NET_WM_WINDOW_TYPE_TOOLBAR",
    "_NET_WM_WINDOW_TYPE_MENU",          "_NET_WM_WINDOW_TYPE_SPLASH",
    "_NET_WM_WINDOW_TYPE_DOCK",          "_NET_WM_WINDOW_TYPE_DESKTOP",
    "_NET_WM_WINDOW_TYPE_DROPDOWN_MENU", "_NET_WM_WINDOW_TYPE_POPUP_MENU",
    "_NET_WM_WINDOW_TYPE_TOOLTIP",       "_NET_WM_WINDOW_TYPE_NOTIFICATION",
    "_NET_WM_WINDOW_TYPE_COMBO",         "_NET_WM_WINDOW_TYPE_DND"};
constexpr std::array<const char*, 1> window_state_names = {"_NET_WM_STATE_SKIP_TASKBAR"};

enum AtomIndex {
  client_list_stacking,
  client_list,
  net_wm_name,
  utf8_string,
  net_wm_pid,
  net_wm_window_type,
  net_wm_state,
  wm_state,
  named_atom_count
};
constexpr std::array<const char*, named_atom_count> atom_names = {
    "_NET_CLIENT_LIST_STACKING", "_NET_CLIENT_LIST", "_NET_WM_NAME", "UTF8_STRING", "_NET_WM_PID",
    "_NET_WM_WINDOW_TYPE",       "_NET_WM_STATE",    "WM_STATE"};

// Interned atoms with the names of the known window types and states among them.
class Atoms {
 public:
  explicit Atoms(Display* display) {
    std::vector<char*> names;
    for (const char* n : atom_names)
      names.push_back(const_cast<char*>(n));
    for (const char* n : window_type_names)
      names.push_back(const_cast<char*>(n));
    for (const char* n : window_state_names)
      names.push_back(const_cast<char*>(n));
    atoms_.resize(names.size(), None);
    XInternAtoms(display, names.data(), static_cast<int>(names.size()), False, atoms_.data());
  }

  Atom operator[](AtomIndex index) const { return atoms_[index]; }

  // The names of the known atoms among `values`, in their order.
  std::vector<std::string_view> known_names(const std::vector<unsigned long>& values) const {
    std::vector<std::string_view> names;
    for (unsigned long value : values) {
      for (std::size_t i = named_atom_count; i < atoms_.size(); ++i) {
        if (atoms_[i] == value) names.push_back(name_of(i));
      }
    }
    return names;
  }

 private:
  static std::string_view name_of(std::size_t index) {
    index -= named_atom_count;
    if (index < window_type_names.size()) return window_type_names[index];
    return window_state_names[index - window_type_names.size()];
  }

  std::vector<Atom> atoms_;
};

class X11WindowSource final : public WindowSource {
 public:
  explicit X11WindowSource(std::shared_ptr<X11Connection> connection)
      : connection_(std::move(connection)), atoms_(connection_->display()) {
    int event_base = 0;
    int error_base = 0;
    has_xres_ = XResQueryExtension(connection_->display(), &event_base, &error_base);
  }

  std::vector<TopLevelWindow> list_top_level_windows() override {
    x11::ErrorTrap trap(display());
    std::vector<TopLevelWindow> windows;
    for (Window window : clients_front_to_back()) {
      if (auto described = describe(window)) windows.push_back(std::move(*described));
    }
    return windows;
  }

  std::optional<Dimensions> window_size(std::uint64_t handle) override {
    x11::ErrorTrap trap(display());
    XWindowAttributes attributes;
    if (!XGetWindowAttributes(display(), static_cast<Window>(handle), &attributes)) {
      return std::nullopt;
    }
    return Dimensions{static_cast<std::uint32_t>(attributes.width),
                      static_cast<std::uint32_t>(attributes.height)};
  }

 private:
  Display* display() const { return connection_->display(); }

  std::vector<Window> clients_front_to_back() {
    Window root = DefaultRootWindow(display());
    auto listed = x11::read_items(display(), root, atoms_[client_list_stacking], XA_WINDOW);
    if (!listed) listed = x11::read_items(display(), root, atoms_[client_list], XA_WINDOW);
    std::vector<Window> windows;
    if (listed) {
      windows.assign(listed->begin(), listed->end());
    } else {
      for (Window child : children(root))
        windows.push_back(find_client(child, 3).value_or(child));
    }
    std::ranges::reverse(windows);  // both lists run from the bottom of the stack up
    return windows;
  }

  std::vector<Window> children(Window window) {
    Window root = None;
    Window parent = None;
    Window* list = nullptr;
    unsigned int count = 0;
    if (!XQueryTree(display(), window, &root, &parent, &list, &count)) return {};
    x11::XPtr<Window> owned(list);
    return std::vector<Window>(list, list + count);
  }

  // The application window inside a window manager's frame: the first window down the tree
  // that has WM_STATE.
  std::optional<Window> find_client(Window window, int depth) {
    if (has_wm_state(window)) return window;
    if (depth == 0) return std::nullopt;
    for (Window child : children(window)) {
      if (auto found = find_client(child, depth - 1)) return found;
    }
    return std::nullopt;
  }

  bool has_wm_state(Window window) {
    return x11::read_items(display(), window, atoms_[wm_state], atoms_[wm_state], 2).has_value();
  }

  std::optional<TopLevelWindow> describe(Window window) {
    XWindowAttributes attributes;
    if (!XGetWindowAttributes(display(), window, &attributes)) return std::nullopt;
    TopLevelWindow described;
    described.handle = window;
    described.visible = attributes.map_state == IsViewable;
    if (!described.visible) return described;
    described.size = {static_cast<std::uint32_t>(attributes.width),
                      static_cast<std::uint32_t>(attributes.height)};
    described.title = title(window);
    described.process_id = owning_process(window);
    auto types = x11::read_items(display(), window, atoms_[net_wm_window_type], XA_ATOM, 32);
    auto states = x11::read_items(display(), window, atoms_[net_wm_state], XA_ATOM, 64);
    described.tool =
        is_tool_window(atoms_.known_names(types.value_or(std::vector<unsigned long>{})),
                       atoms_.known_names(states.value_or(std::vector<unsigned long>{})),
                       attributes.override_redirect);
    return described;
  }

  std::string title(Window window) {
    if (auto name = x11::read_bytes(display(), window, atoms_[net_wm_name], atoms_[utf8_string],
                                    max_title_bytes)) {
      return text::valid_utf8(*name);
    }
    XTextProperty property{};
    if (!XGetWMName(display(), window, &property) || property.value == nullptr) return {};
    x11::XPtr<unsigned char> owned(property.value);
    std::string_view bytes(reinterpret_cast<const char*>(property.value),
                           std::min<unsigned long>(property.nitems, max_title_bytes));
    if (property.encoding == XA_STRING) return text::latin1_to_utf8(bytes);
    if (property.encoding == atoms_[utf8_string]) return text::valid_utf8(bytes);
    return converted_text(property);
  }

  // COMPOUND_TEXT and other encodings, through Xlib's converter.
  std::string converted_text(XTextProperty& property) {
    char** list = nullptr;
    int count = 0;
    if (Xutf8TextPropertyToTextList(display(), &property, &list, &count) < Success) return {};
    std::string joined;
    for (int i = 0; i < count; ++i)
      joined += list[i];
    XFreeStringList(list);
    if (joined.size() > max_title_bytes) joined.resize(max_title_bytes);
    return text::valid_utf8(joined);
  }

  std::optional<std::int32_t> owning_process(Window window) {
    if (has_xres_) {
      XResClientIdSpec client_id{window, XRES_CLIENT_ID_PID_MASK};
      long count = 0;
      XResClientIdValue* values = nullptr;
      if (XResQueryClientIds(display(), 1, &client_id, &count, &values) == Success) {
        pid_t pid = -1;
        for (long i = 0; i < count && pid < 0; ++i)
          pid = XResGetClientPid(&values[i]);
        XResClientIdsDestroy(count, values);
        if (pid >= 0) return pid;
      }
    }
    auto pid = x11::read_items(display(), window, atoms_[net_wm_pid], XA_CARDINAL, 1);
    if (!pid || pid->empty()) return std::nullopt;
    return static_cast<std::int32_t>(pid->front());
  }

  std::shared_ptr<X11Connection> connection_;
  Atoms atoms_;
  bool has_xres_ = false;
};

}  // namespace

std::unique_ptr<WindowSource> make_x11_window_source(std::shared_ptr<X11Connection> connection) {
  return std::make_unique<X11WindowSource>(std::move(connection));
}

}  // namespace desktop
