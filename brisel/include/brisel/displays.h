#pragma once

// The monitors as rendering windows, and our virtual display driver: monitors made by the
// desktop's MonitorMaker (RandR monitors of no output on an X display, Mutter's virtual monitors
// on a GNOME Wayland session). What it made is recorded in the storage folder, so that the
// monitors a process left when it was killed go at the next start.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "brisel/monitor_maker.h"
#include "brisel/object.h"
#include "brisel/outcome.h"
#include "brisel/virtual_display_record.h"
#include "desktop/monitors.h"
#include "native_wire/functions.h"
#include "native_wire/rendering_window.h"
#include "persistent_resources/persistent.h"

namespace brisel {

class VirtualDisplays {
 public:
  static constexpr std::size_t kMostDisplays = 16;
  static constexpr std::uint32_t kLongestSide = 16384;

  // The displays of `record_file`, made by `maker`.
  static Outcome<std::unique_ptr<VirtualDisplays>> open(const std::filesystem::path& record_file,
                                                        std::unique_ptr<MonitorMaker> maker);

  // Removes what the record names: the displays a process left when it ended without removing
  // them. A record of another display, or of monitors that ended with their process (Wayland),
  // is dropped without touching any.
  void remove_leftovers();

  // The new display's id, as the monitor listing gives it. Fails for a size or rate it cannot
  // show, beyond kMostDisplays, or when the desktop refuses it (then nothing is made).
  Outcome<std::uint32_t> add(const tarn::native::VirtualDisplayConfig& config);
  std::vector<std::uint32_t> ids() const;
  // An id not made here is no error; nothing else is touched.
  Outcome<void> remove(std::uint32_t id);
  Outcome<void> remove_all();
  // What was made here of the listing's monitor: its friendly name, refresh rate and stream.
  std::optional<MadeDisplay> made_as(const desktop::MonitorInfo& monitor) const;

 private:
  VirtualDisplays(persistent_resources::Persistent<VirtualDisplayRecord> record,
                  std::unique_ptr<MonitorMaker> maker)
      : record_(std::move(record)), maker_(std::move(maker)) {}
  // Removes those of the record's displays `gone` picks; the record keeps the others.
  template <class Pick>
  Outcome<void> remove_where(Pick gone);

  mutable std::mutex mutex_;
  persistent_resources::Persistent<VirtualDisplayRecord> record_;
  std::unique_ptr<MonitorMaker> maker_;
};

// The process's displays in the storage folder, made by the session's MonitorMaker (with the
// leftovers removed) at the first call; null when there is no storage folder.
VirtualDisplays* virtual_displays();

// The desktop's monitors with what `displays` knows of its own.
Outcome<std::vector<tarn::native::RenderingWindow>> rendering_windows(
    desktop::MonitorSource& desktop, const VirtualDisplays* displays);
// The same with the monitors of this process's desktop: Mutter's on a GNOME Wayland session,
// else those of the X display named by DISPLAY.
Outcome<std::vector<tarn::native::RenderingWindow>> desktop_rendering_windows();

class VirtualDisplay final : public Object {
 public:
  explicit VirtualDisplay(VirtualDisplays* displays)
      : Object(tarn::native::opaque::VirtualDisplay::name), displays_(displays) {}
  // Null when the process has no storage folder.
  VirtualDisplays* displays() const { return displays_; }

 private:
  VirtualDisplays* displays_;
};

template <>
struct ObjectFor<tarn::native::opaque::VirtualDisplay> {
  using type = VirtualDisplay;
};

}  // namespace brisel
