/*
 * Merges fresh device and monitor listings with the held ones and picks the display that belongs
 * to the glasses. The functions keep no state: each reads its arguments and returns a new value,
 * so the caller has to store the result. Entries are matched by id alone. Each merge starts from
 * the newest listing, which sets the order, and then takes over what only the held list knows.
 */
#include "app/services/device_rules.h"

#include <QString>

#include <algorithm>

namespace tarn::app {

namespace {

// A miss returns the end of the list passed in, so compare the result with that list's end() only.
template <class List, class Id>
auto find_id(const List& list, const Id& id) {
  return std::find_if(list.begin(), list.end(), [&](const auto& entry) { return entry.id == id; });
}

}  // namespace

// A device type not named here counts as glasses, and both device merges drop it once a listing
// lacks it.
bool is_loaded_device(const native::ArDevice& device) {
  return std::holds_alternative<native::ar_device_type::Virtual>(device.device_type) ||
         std::holds_alternative<native::ar_device_type::OpenXr>(device.device_type) ||
         std::holds_alternative<native::ar_device_type::Remote>(device.device_type);
}

std::vector<native::ArDevice> merge_device_report(const std::vector<native::ArDevice>& current,
                                                  const std::vector<native::ArDevice>& report) {
  std::vector<native::ArDevice> merged = report;
  for (const native::ArDevice& device : current) {
    // With glasses A and virtual V held and a report of glasses B, the result is B, V. Searching
    // merged instead of report also keeps an id held twice from being added twice.
    if (is_loaded_device(device) && find_id(merged, device.id) == merged.end())
      merged.push_back(device);
  }
  return merged;
}

std::vector<native::ArDevice> merge_refresh(const std::vector<native::ArDevice>& at_start,
                                            const std::vector<native::ArDevice>& current,
                                            const std::vector<native::ArDevice>& connected) {
  std::vector<native::ArDevice> merged = connected;
  for (const native::ArDevice& device : current) {
    // With V1 at the start, V1 and V2 held now and glasses G connected, the result is G, V2: V1
    // was already known when the refresh began, so it is not carried over.
    if (is_loaded_device(device) && find_id(at_start, device.id) == at_start.end() &&
        find_id(merged, device.id) == merged.end())
      merged.push_back(device);
  }
  return merged;
}

std::vector<native::RenderingWindow> merge_monitors(
    const std::vector<native::RenderingWindow>& current,
    const std::vector<native::RenderingWindow>& fresh) {
  std::vector<native::RenderingWindow> merged;
  merged.reserve(fresh.size());
  for (const native::RenderingWindow& monitor : fresh) {
    native::RenderingWindow result = monitor;
    if (auto held = find_id(current, monitor.id); held != current.end())
      result.properties = held->properties;
    merged.push_back(std::move(result));
  }
  return merged;
}

bool is_display(const native::RenderingWindow& window) {
  return std::holds_alternative<native::rendering_window_type::Display>(window.window_type);
}

std::vector<native::RenderingWindow> orvale_rendering_windows(
    const std::vector<native::RenderingWindow>& monitors,
    const std::optional<native::RenderingWindow>& selected) {
  std::vector<native::RenderingWindow> windows;
  for (const native::RenderingWindow& monitor : monitors) {
    // With nothing selected, or a selected id that is not listed, every monitor is returned.
    if (!selected || monitor.id != selected->id) windows.push_back(monitor);
  }
  return windows;
}

GlassesDisplay choose_glasses_display(const native::ArDevice& device,
                                      std::optional<std::int64_t> stored_id,
                                      const std::vector<native::RenderingWindow>& monitors,
                                      const std::vector<std::string>& known_names) {
  if (std::holds_alternative<native::ar_device_type::OpenXr>(device.device_type))
    return {DisplayChoice::openXr, std::nullopt};
  // A stored id whose monitor is not listed is no error; the search by name below then decides.
  if (stored_id) {
    for (const native::RenderingWindow& monitor : monitors) {
      if (static_cast<std::int64_t>(monitor.id) == *stored_id)
        return {DisplayChoice::stored, monitor};
    }
  }
  // Monitor order outranks name order: the first monitor matching any name wins, even if a later
  // monitor matches an earlier name.
  for (const native::RenderingWindow& monitor : monitors) {
    const QString friendly = QString::fromStdString(monitor.friendly_name).toLower();
    for (const std::string& known : known_names) {
      // Every string contains the empty one, so an empty name would match the first monitor.
      if (known.empty()) continue;
      if (friendly.contains(QString::fromStdString(known).toLower()))
        return {DisplayChoice::knownName, monitor};
    }
  }
  return {};
}

}  // namespace tarn::app
