#pragma once

// What makes and removes the monitors behind the virtual displays, one kind per desktop: RandR
// monitors of no output on an X display, or Mutter's virtual monitors on a GNOME Wayland
// session, each alive while brisel keeps its screen-cast stream.

#include <expected>
#include <memory>
#include <span>
#include <string>

#include "brisel/outcome.h"
#include "brisel/virtual_display_record.h"
#include "native_wire/rendering_window.h"

namespace brisel {

// A removal that failed; `touched` is false when nothing was removed (the record keeps them).
struct RemoveFailure {
  std::string text;
  bool touched = true;
};

class MonitorMaker {
 public:
  virtual ~MonitorMaker() = default;

  // The display the monitors are on, as the record names it.
  virtual const std::string& display() const = 0;
  // Whether the monitors a process made outlive it (and so must be removed at the next start).
  virtual bool monitors_outlive_their_process() const = 0;
  // A new monitor of the size asked for, the listing's id its id. `record` is the record before
  // it; the maker may note there what it needs to undo the first one.
  virtual Outcome<MadeDisplay> add(const tarn::native::VirtualDisplayConfig& config,
                                   VirtualDisplayRecord& record) = 0;
  // Removes those of the record's displays; returns once the desktop no longer lists them.
  virtual std::expected<void, RemoveFailure> remove(std::span<const MadeDisplay> gone,
                                                    const VirtualDisplayRecord& record) = 0;
};

// RandR monitors on the X display `x_display` (as DISPLAY names it).
std::unique_ptr<MonitorMaker> make_randr_monitor_maker(std::string x_display);
// Mutter's virtual monitors on the GNOME Wayland session of `wayland_display`.
std::unique_ptr<MonitorMaker> make_mutter_monitor_maker(std::string wayland_display);
// The one of this process's desktop: Mutter's on a GNOME Wayland session, RandR on DISPLAY's X
// display otherwise (the choice made once, as the engine makes it).
std::unique_ptr<MonitorMaker> make_session_monitor_maker();

}  // namespace brisel
