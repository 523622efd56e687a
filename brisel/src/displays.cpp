/*
 * Makes, records and removes virtual displays, and lists the desktop's monitors with those
 * displays described as they were requested. A MonitorMaker chosen for the session does the work
 * on the desktop, while VirtualDisplays keeps the record file in step with it under one mutex. The
 * record lets a later run find displays that an earlier one left, which virtual_displays() deals
 * with before handing out the shared object. Listing asks made_as whether a monitor is one of ours
 * and, if so, fills in its recorded name, rate and stream.
 */
#include "brisel/displays.h"

#include <algorithm>
#include <cstdlib>

#include <spdlog/logger.h>

#include "brisel/runtime.h"
#include "common_kvo/rendering_window.h"
#include "desktop/rendering_windows.h"
#include "desktop/x11_connection.h"
#include "desktop_wayland/backend.h"
#include "desktop_wayland/mutter_monitors.h"
#include "engine_forms/conversions.h"
#include "platform/folders.h"

namespace brisel {
namespace {

bool on_gnome_wayland() {
  return desktop_wayland::process_backend() == desktop_wayland::DesktopBackend::gnome_wayland;
}

// An unset variable and an empty one both give an empty string, since std::string cannot be built
// from null.
std::string variable(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr ? value : "";
}

}  // namespace

std::unique_ptr<MonitorMaker> make_session_monitor_maker() {
  if (on_gnome_wayland()) return make_mutter_monitor_maker(variable("WAYLAND_DISPLAY"));
  return make_randr_monitor_maker(variable("DISPLAY"));
}

// A record that cannot be parsed falls back to an empty one instead of failing. Displays from an
// earlier run stay in the record until remove_leftovers is called.
Outcome<std::unique_ptr<VirtualDisplays>> VirtualDisplays::open(
    const std::filesystem::path& record_file, std::unique_ptr<MonitorMaker> maker) {
  auto record = persistent_resources::Persistent<VirtualDisplayRecord>::builder()
                    .name(kVirtualDisplaysName)
                    .format(persistent_resources::StorageFormat::JsonPretty)
                    .path(record_file)
                    .default_value(VirtualDisplayRecord{})
                    .revertible(true)
                    .revert_to_default_on_deserialization_errors(true)
                    .build_persistent();
  if (!record) return std::unexpected("cannot read the record: " + record.error().text());
  return std::unique_ptr<VirtualDisplays>(
      new VirtualDisplays(std::move(*record), std::move(maker)));
}

// Ends in one of three ways: a record of another display is forgotten, one whose monitors ended
// with their process is forgotten, and otherwise the monitors are really removed.
void VirtualDisplays::remove_leftovers() {
  std::lock_guard lock(mutex_);
  const VirtualDisplayRecord& record = record_.get();
  if (record.displays.empty()) return;
  // This maker works on its own display and cannot remove monitors of another. The record must
  // still be emptied, because add only writes a new display name into an empty record and would
  // otherwise mix monitors of two displays.
  if (record.x_display != maker_->display()) {
    log().warn("virtual displays of the display {} forgotten: this one is {}", record.x_display,
               maker_->display());
    record_.set(VirtualDisplayRecord{});
    return;
  }
  if (!maker_->monitors_outlive_their_process()) {
    log().info("{} virtual display(s) of an earlier run forgotten: they ended with it",
               record.displays.size());
    record_.set(VirtualDisplayRecord{});
    return;
  }
  log().info("removing {} virtual display(s) left by an earlier run", record.displays.size());
  if (auto removed = remove_where([](const MadeDisplay&) { return true; }); !removed) {
    log().error("virtual displays left by an earlier run stay: {}", removed.error());
  }
}

Outcome<std::uint32_t> VirtualDisplays::add(const tarn::native::VirtualDisplayConfig& config) {
  // Both ends are allowed: a side of 1 or kLongestSide passes, 0 does not.
  const auto fits = [](std::uint32_t side) { return side >= 1 && side <= kLongestSide; };
  if (!fits(config.width) || !fits(config.height)) {
    return std::unexpected("a virtual display cannot be " + std::to_string(config.width) + "x" +
                           std::to_string(config.height));
  }
  if (config.refresh_rate < 1 || config.refresh_rate > 1000) {
    return std::unexpected("a virtual display cannot refresh at " +
                           std::to_string(config.refresh_rate) + " Hz");
  }
  std::lock_guard lock(mutex_);
  if (record_.get().displays.size() >= kMostDisplays) {
    return std::unexpected("there are " + std::to_string(kMostDisplays) +
                           " virtual displays already");
  }
  // Works on a copy, so a maker that fails leaves the stored record as it was.
  VirtualDisplayRecord record = record_.get();
  // The first display starts the record afresh with the current display name, which
  // remove_leftovers compares in a later run.
  if (record.displays.empty()) record = {maker_->display(), {}, {}};
  auto made = maker_->add(config, record);
  if (!made) return std::unexpected(made.error());
  record.displays.push_back(*made);
  if (auto kept = record_.set(std::move(record)); !kept) {
    // Unrecorded, it would outlive a crash: it goes again.
    const MadeDisplay unrecorded[] = {*made};
    (void)maker_->remove(unrecorded, record_.get());
    return std::unexpected("cannot keep the record of virtual displays: " + kept.error().text());
  }
  log().info("virtual display {} ({}x{}) made as monitor {} at {},{}", made->id, config.width,
             config.height, made->monitor.name, made->monitor.area.x, made->monitor.area.y);
  return made->id;
}

std::vector<std::uint32_t> VirtualDisplays::ids() const {
  std::lock_guard lock(mutex_);
  std::vector<std::uint32_t> ids;
  for (const auto& display : record_.get().displays)
    ids.push_back(display.id);
  return ids;
}

// The caller must hold mutex_, which this does not lock itself. The predicate runs twice, first to
// collect the displays and then to erase them, so it must give the same answer both times.
template <class Pick>
Outcome<void> VirtualDisplays::remove_where(Pick gone) {
  VirtualDisplayRecord record = record_.get();
  std::vector<MadeDisplay> removed;
  std::ranges::copy_if(record.displays, std::back_inserter(removed), gone);
  // No match is a success and writes nothing, which makes removing an unknown id or removing all
  // twice harmless.
  if (removed.empty()) return {};
  auto done = maker_->remove(removed, record);
  // Only a failure that touched nothing leaves the record unchanged. After a failure with touched
  // set, the picked displays are still dropped from the record, and the error is returned at the
  // end once that is saved.
  if (!done && !done.error().touched) return std::unexpected(done.error().text);
  std::erase_if(record.displays, gone);
  // Removing the last display also clears the display name and the floor, so the next add starts
  // from a fresh record.
  if (record.displays.empty()) record = {};
  if (auto kept = record_.set(std::move(record)); !kept) {
    return std::unexpected("cannot keep the record of virtual displays: " + kept.error().text());
  }
  if (!done) return std::unexpected(done.error().text);
  return {};
}

Outcome<void> VirtualDisplays::remove(std::uint32_t id) {
  std::lock_guard lock(mutex_);
  return remove_where([id](const MadeDisplay& display) { return display.id == id; });
}

Outcome<void> VirtualDisplays::remove_all() {
  std::lock_guard lock(mutex_);
  return remove_where([](const MadeDisplay&) { return true; });
}

// Both id and device name must match. If the record has id 3 under one name and the desktop
// reports id 3 under another, it is not ours and the answer is none.
std::optional<MadeDisplay> VirtualDisplays::made_as(const desktop::MonitorInfo& monitor) const {
  std::lock_guard lock(mutex_);
  const auto& made = record_.get().displays;
  const auto own = std::ranges::find(made, monitor.id, &MadeDisplay::id);
  if (own == made.end() || own->monitor.name != monitor.device_name) return std::nullopt;
  return *own;
}

// The first call decides for the whole process: a null result is kept as well, so a missing folder
// is not tried again. Leftovers are removed inside the initialiser, before another caller can get
// the pointer.
VirtualDisplays* virtual_displays() {
  // Never destroyed: workers may still use it at exit.
  static VirtualDisplays* const displays = []() -> VirtualDisplays* {
    auto folder = platform::find_storage_directory();
    if (!folder) {
      log().error("no virtual displays: there is no storage folder: {}", folder.error());
      return nullptr;
    }
    auto opened = VirtualDisplays::open(*folder / (std::string(kVirtualDisplaysName) + ".json"),
                                        make_session_monitor_maker());
    if (!opened) {
      log().error("no virtual displays: {}", opened.error());
      return nullptr;
    }
    (*opened)->remove_leftovers();
    return opened->release();
  }();
  return displays;
}

// A null displays pointer is allowed and lists the monitors just as the desktop reports them.
Outcome<std::vector<tarn::native::RenderingWindow>> rendering_windows(
    desktop::MonitorSource& desktop, const VirtualDisplays* displays) {
  auto monitors = desktop.list_monitors();
  if (!monitors) return std::unexpected("cannot list the monitors: " + monitors.error());
  std::vector<tarn::native::RenderingWindow> windows;
  for (desktop::MonitorInfo& monitor : *monitors) {
    const auto own = displays != nullptr ? displays->made_as(monitor) : std::nullopt;
    if (own) {
      // Name and rate are replaced before the conversion because the window is built from the
      // monitor; the stream id is set on the finished window below.
      monitor.friendly_name = own->friendly_name;
      monitor.refresh_rate = static_cast<float>(own->refresh_rate);
    }
    auto window = desktop::monitor_to_rendering_window(monitor);
    if (own) window.pipewire_node_id = own->pipewire_node_id;
    windows.push_back(engine_forms::convert<tarn::native::RenderingWindow>(window));
  }
  return windows;
}

Outcome<std::vector<tarn::native::RenderingWindow>> desktop_rendering_windows() {
  if (on_gnome_wayland()) {
    // The temporary source lives until the full expression ends, so it outlasts the listing.
    return rendering_windows(*desktop_wayland::make_mutter_monitor_source(), virtual_displays());
  }
  // Xlib connections are not shared between threads: each listing opens its own.
  auto connection = desktop::X11Connection::open();
  if (!connection) return std::unexpected("cannot reach the X display: " + connection.error());
  // The source is built on the connection, and being declared later it is destroyed first.
  auto source = desktop::make_xrandr_monitor_source(*connection);
  if (!source) return std::unexpected("cannot list the monitors: " + source.error());
  return rendering_windows(**source, virtual_displays());
}

}  // namespace brisel
