// OrvaleService: the virtual displays that the basic and saved set-ups need before a start.

#include <QPointer>

#include <algorithm>
#include <memory>
#include <set>

#include "app/services/device_rules.h"
#include "app/services/native_bridge_service.h"
#include "app/services/orvale_service.h"
#include "app/services/progress_indicator.h"
#include "app/services/virtual_display_service.h"
#include "tarn_common/log.h"
#include "tarn_common/ui.h"
#include "tarnxr_locale/localisation.h"

namespace tarn::app {

namespace {

// Attempts are numbered from 0, so numbers 0 to 3 call the service and number 4 reports failure.
constexpr int kAddAttempts = 4;
constexpr std::chrono::milliseconds kBetweenDisplays{500};
const std::string kNewDisplayName = "Virtual Desktop";

// Width and height must match exactly and in order: 1920x1080 does not match 1080x1920.
bool same_size(const native::RenderingWindow& window, std::uint32_t width, std::uint32_t height) {
  return window.width == width && window.height == height;
}

}  // namespace

// The state of one creation flow: names handed out count as taken until listed.
struct OrvaleService::DisplayFlow {
  common::DialogPtr indicator;
  std::set<std::string> names;
  // Existing monitors not yet matched to a wanted window. Only the flow that starts from rendering
  // windows fills it.
  std::vector<native::RenderingWindow> free;
  std::vector<native::RenderingWindow> answer;
  // Counts the displays or windows already taken up, and is raised before the work on each begins.
  std::size_t next = 0;
  std::size_t wanted = 0;
  // Does one unit of work and is called again when that is finished. It captures the shared
  // pointer to its own flow, which keeps the flow alive between asynchronous answers; setting it
  // to null breaks that cycle and lets the flow be freed.
  std::function<void()> step;
};

// Keeps the order of the source list, so a caller that trims the result keeps the earliest
// matches. Without the device service the result is empty.
std::vector<native::RenderingWindow> OrvaleService::getAvailableVirtualDisplaysOfSameSize(
    std::uint32_t width, std::uint32_t height) const {
  std::vector<native::RenderingWindow> found;
  if (!devices_) return found;
  for (const native::RenderingWindow& window : devices_->orvale_rendering_windows()) {
    if (same_size(window, width, height)) found.push_back(window);
  }
  return found;
}

void OrvaleService::add_display_with_retry(const native::VirtualDisplayConfig& config,
                                           bool must_return_rendering_window, DisplayAdded then) {
  add_display_attempt(config, must_return_rendering_window, 0, std::move(then));
}

// Each try starts from the answer to the one before, so tries never overlap. An error leads to
// another try, and so does an answer without a window when must_return is set. If four such
// answers come in a row, the fifth entry, with attempt 4, ends the series with an error.
void OrvaleService::add_display_attempt(const native::VirtualDisplayConfig& config,
                                        bool must_return, int attempt, DisplayAdded then) {
  if (attempt >= kAddAttempts)
    return then(std::unexpected(locale::text("virtualDisplayAddDisplayFailed", {QString()})));
  if (!virtual_displays_)
    return then(std::unexpected(QStringLiteral("the virtual display service is not there")));
  log::debug(QStringLiteral("Adding display: %1, attempt: %2")
                 .arg(QString::fromStdString(config.name))
                 .arg(attempt));
  // QPointer turns null when the service is destroyed. A late answer is then dropped, and the
  // caller's callback is not run.
  QPointer<OrvaleService> self(this);
  virtual_displays_->addVirtualDisplay(
      config, false, false, [self, config, must_return, attempt, then](auto added) {
        if (!self) return;
        const bool found = added && *added;
        log::debug(QStringLiteral("Added display: ") +
                   (found ? QString::number((*added)->id) : QStringLiteral("null")));
        // An id that was answered ends the series unless the window itself is needed.
        if (found || (added && !must_return)) return then(*added);
        self->add_display_attempt(config, must_return, attempt + 1, then);
      });
}

// Sets the flag on every monitor, so those not chosen are switched off, and an empty choice
// switches all of them off. It uses devices_ without a test; both creation flows check that
// pointer before they begin.
void OrvaleService::enable_only(const std::vector<native::RenderingWindow>& chosen) {
  std::vector<native::RenderingWindow> monitors = devices_->monitors();
  for (native::RenderingWindow& monitor : monitors) {
    monitor.properties.enabled = std::any_of(chosen.begin(), chosen.end(),
                                             [&](const auto& w) { return w.id == monitor.id; });
  }
  devices_->set_monitors(std::move(monitors));
}

// Adds one display for either flow, then refreshes the listing, waits and calls the flow's step
// again. The flow must already have its step set, and virtual_displays_ must not be null.
void OrvaleService::add_flow_display(std::shared_ptr<DisplayFlow> flow, std::uint32_t width,
                                     std::uint32_t height, bool must_return, DisplaysMade then) {
  std::string name =
      virtual_displays_->generateUniqueNameForVirtualDisplay(kNewDisplayName, flow->names);
  flow->names.insert(name);
  QPointer<OrvaleService> self(this);
  add_display_with_retry(
      native::build_virtual_display_config(width, height, name), must_return,
      [self, flow, then](auto added) {
        if (!self) return;
        if (!added) {
          close_progress(flow->indicator);
          self->ui_.presentError(locale::text("virtualDisplayAddDisplayFailed", {added.error()}));
          flow->step = nullptr;
          // An empty optional means the failure has already been shown to the user, while an
          // unexpected value is an error the caller still has to show. Mixing them up would show a
          // message twice or not at all.
          return then(std::optional<std::vector<native::RenderingWindow>>());
        }
        // The window can be absent when must_return is false, so answer may hold fewer entries
        // than displays made. The count-based flow therefore searches the listing again and does
        // not use answer.
        if (*added) flow->answer.push_back(**added);
        // The listing is read again so the next name and the final count see the new display.
        self->devices_->refreshAvailableMonitors([self, flow](auto) {
          if (self)
            self->after(kBetweenDisplays, [flow] {
              // An ended flow has a null step, and calling an empty std::function would throw.
              if (flow->step) flow->step();
            });
        });
      });
}

// Reuses displays of the exact size and creates only the shortfall. With count 3 and one
// available, missing is 2: the step adds a display twice, and its third call sees next equal to 2
// and finishes. With five available, missing is -2, so nothing is created and the first three are
// enabled.
void OrvaleService::create_required_displays(std::uint32_t width, std::uint32_t height, int count,
                                             DisplaysMade then) {
  if (!devices_ || !virtual_displays_)
    return then(std::unexpected(QStringLiteral("the device service is not there")));
  const int available =
      static_cast<int>(getAvailableVirtualDisplaysOfSameSize(width, height).size());
  const int missing = count - available;
  log::debug(
      QStringLiteral("Available displays: %1 Required displays: %2").arg(available).arg(missing));
  QPointer<OrvaleService> self(this);
  // Shared by the path that creates nothing and the path that ends a flow. It counts from the
  // current listing, so a display that was reported as added but is not listed leads to the error.
  auto finish = [self, width, height, count, then] {
    if (!self) return;
    auto windows = self->getAvailableVirtualDisplaysOfSameSize(width, height);
    if (static_cast<int>(windows.size()) < count)
      return then(std::unexpected(QStringLiteral("Failed to add required displays %1, found %2")
                                      .arg(count)
                                      .arg(windows.size())));
    windows.resize(count);
    self->enable_only(windows);
    then(std::optional(std::move(windows)));
  };
  if (missing <= 0) return finish();

  auto flow = std::make_shared<DisplayFlow>();
  flow->indicator = show_progress_or_log(ui_, locale::text("arCreatingVirtualDisplays"));
  flow->step = [self, flow, width, height, missing, then, finish] {
    if (!self) return;
    if (flow->next == static_cast<std::size_t>(missing)) {
      // Clearing the step ends this function's captures: only locals from here.
      auto ended = flow;
      auto answer = finish;
      ended->step = nullptr;
      close_progress(ended->indicator);
      return answer();
    }
    ++flow->next;
    // A missing window is accepted here because finish looks the displays up by size.
    self->add_flow_display(flow, width, height, false, then);
  };
  flow->step();
}

// Goes through the wanted windows in order, taking a free monitor of the same size or creating
// one. If 1920x1080 is wanted twice and one such monitor is free, the first request takes it and
// the second creates a display. The answer keeps the wanted order.
void OrvaleService::create_required_displays_from_rendering_windows(
    std::vector<native::RenderingWindow> wanted, DisplaysMade then) {
  if (!devices_ || !virtual_displays_)
    return then(std::unexpected(QStringLiteral("the device service is not there")));
  auto flow = std::make_shared<DisplayFlow>();
  const auto& selected = devices_->selected_display();
  for (const native::RenderingWindow& monitor : devices_->monitors()) {
    // The glasses' own display is never offered as a free monitor.
    if (is_display(monitor) && (!selected || monitor.id != selected->id))
      flow->free.push_back(monitor);
  }
  flow->indicator = show_progress_or_log(ui_, {});
  QPointer<OrvaleService> self(this);
  auto windows = std::make_shared<std::vector<native::RenderingWindow>>(std::move(wanted));
  flow->wanted = windows->size();
  flow->step = [self, flow, windows, then] {
    if (!self) return;
    if (flow->next == windows->size()) {
      // Clearing the step ends this function's captures: only locals from here.
      auto ended = flow;
      auto answer = then;
      OrvaleService* service = self;
      ended->step = nullptr;
      close_progress(ended->indicator);
      if (ended->answer.size() > ended->wanted) ended->answer.resize(ended->wanted);
      service->enable_only(ended->answer);
      return answer(std::optional(ended->answer));
    }
    const native::RenderingWindow& window = (*windows)[flow->next++];
    auto free = std::find_if(flow->free.begin(), flow->free.end(), [&](const auto& monitor) {
      return same_size(monitor, window.width, window.height);
    });
    if (free != flow->free.end()) {
      flow->answer.push_back(*free);
      // Taken out of the free list so that one monitor cannot serve two wanted windows.
      flow->free.erase(free);
      // A match needs no waiting, so the next window is handled at once by recursion. Nothing may
      // use the captures after this call, since the final step clears flow->step and destroys
      // them.
      return flow->step();
    }
    log::debug(QStringLiteral("Adding display for %1x%2").arg(window.width).arg(window.height));
    // Here the window itself is required, because it takes this request's place in the answer.
    self->add_flow_display(flow, window.width, window.height, true, then);
  };
  flow->step();
}

// When no displays come back, done is called here; otherwise it is passed on to the start. An
// error is shown only for an unexpected value, as the empty optional was reported earlier.
void OrvaleService::startWithDisplayCount(const std::string& setup_name,
                                          std::vector<native::RenderingWindow> windows, Done done) {
  QPointer<OrvaleService> self(this);
  create_required_displays_from_rendering_windows(
      std::move(windows), [self, setup_name, done](auto made) {
        if (!self) return;
        if (!made || !*made) {
          if (!made) {
            log::error(QStringLiteral("Error starting Orvale: ") + made.error());
            self->ui_.presentError(made.error());
          }
          if (done) done();
          return;
        }
        self->startFreeSetupOrvale(AppFeature::orvaleAdvanced, setup_name, false, std::nullopt,
                                   **made, false, done);
      });
}

void OrvaleService::startFixedSetupOrvale(DisplayFixedSetupType type, std::uint32_t width,
                                          std::uint32_t height, bool use_native_3dof, Done done) {
  // This type has a fixed size, so the width and height passed in are ignored for it.
  if (type == DisplayFixedSetupType::ultrawide219) {
    width = kUltrawideWidth;
    height = kUltrawideHeight;
  }
  const DisplayGrid grid = grid_of(type);
  QPointer<OrvaleService> self(this);
  create_required_displays(
      width, height, grid.count(), [self, grid, use_native_3dof, done](auto made) {
        if (!self) return;
        if (!made) {
          log::error(QStringLiteral("Error starting fixed setup Orvale, try again or try different "
                                    "display resolution \n") +
                     made.error());
          self->ui_.presentError(made.error());
        }
        // Covers both the error just shown and the empty optional, so done is still called when
        // the start is abandoned.
        if (!made || !*made) {
          if (done) done();
          return;
        }
        self->startFreeSetupOrvale(AppFeature::orvaleBasic, std::nullopt, true,
                                   std::pair{grid.rows, grid.columns}, **made, use_native_3dof,
                                   done);
      });
}

}  // namespace tarn::app
