/*
 * Holds the glasses, monitors and picked capture targets for the screens, together with the
 * selected device and display, and passes requests on to the native library. The library answers
 * through callbacks, and those that touch this object hold a QPointer to it, so an answer that
 * arrives after its destruction changes nothing. New state goes through the set_ methods, which
 * emit the change and, where the selection depends on it, run watch_display and watch_device.
 * These two keep the rules between the parts: a display that has left the list is deselected, and
 * a connected engine without a selected device is stopped. They do nothing until init has finished
 * its chain of calls.
 */
#include "app/services/native_bridge_service.h"

#include <QGuiApplication>
#include <QPointer>
#include <QScreen>
#include <QTimer>

#include <algorithm>
#include <memory>

#include "app/services/device_rules.h"
#include "app/services/orvale_service.h"
#include "app/services/storage_service.h"
#include "app/services/virtual_display_service.h"
#include "native_wire/text.h"
#include "tarn_common/app_router.h"
#include "tarn_common/log.h"
#include "tarnxr_locale/localisation.h"

namespace tarn::app {

namespace {

QString error_text(const native::BridgeError& error) {
  return QString::fromStdString(error.text());
}

QString qt(const std::string& text) {
  return QString::fromStdString(text);
}

// The keys are the property names the screens read, so renaming one here breaks them without a
// compile error.
QVariantMap device_value(const native::ArDevice& device) {
  return {{"id", qt(device.id)},
          {"name", qt(device.name)},
          {"brand", qt(device.brand)},
          {"productId", device.product_id},
          {"vendorId", device.vendor_id}};
}

QVariantMap window_value(const native::RenderingWindow& window) {
  return {{"id", window.id},
          {"name", qt(window.name)},
          {"friendlyName", qt(window.friendly_name)},
          {"width", window.width},
          {"height", window.height},
          {"enabled", window.properties.enabled}};
}

QVariantList windows_list(const std::vector<native::RenderingWindow>& windows) {
  QVariantList list;
  for (const native::RenderingWindow& window : windows)
    list << window_value(window);
  return list;
}

// Lets callers leave the callback out: calling an empty std::function would throw.
template <class T>
void answer(const NativeBridgeService::Then<T>& then, native::BridgeResult<T> result) {
  if (then) then(std::move(result));
}

}  // namespace

NativeBridgeService::NativeBridgeService(StorageService& storage, common::AppRouter& router,
                                         native::NativeLibApi& native,
                                         AfterNextFrame after_next_frame, QObject* parent)
    : QObject(parent),
      storage_(storage),
      router_(router),
      native_(native),
      after_next_frame_(std::move(after_next_frame)) {}

// The four native services are created one after another, each in the callback of the one before.
// A failure is logged and the chain goes on with that member left as it was, so one missing
// service does not hold up the others. If this object is destroyed on the way, the chain ends and
// done is not called.
void NativeBridgeService::init(OrvaleService& orvale, Done done) {
  orvale_ = &orvale;
  orvale.set_devices(this);
  // A program running on a plain QCoreApplication has no screens to follow, so the cast gives null
  // and no screen signal is connected.
  if (auto* gui = qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
    connect(gui, &QGuiApplication::screenAdded, this,
            [this](QScreen*) { on_screen_event(QStringLiteral("screenAdded")); });
    connect(gui, &QGuiApplication::screenRemoved, this,
            [this](QScreen*) { on_screen_event(QStringLiteral("screenRemoved")); });
  }
  QPointer<NativeBridgeService> self(this);
  auto report = [](const char* what, const native::BridgeError& error) {
    log::error(QStringLiteral("Failed to create the %1: ").arg(what) + error_text(error));
  };
  auto finish = [self, done] {
    if (!self) return;
    // The subscription is kept in a member so that it outlives this callback.
    self->device_reports_ = self->native_.setListener(self->glasses_service_)
                                .listen([self](const std::vector<native::ArDevice>& devices) {
                                  if (self) self->on_device_report(devices);
                                });
    self->native_.getKnownMonitorNames().then([self, done](auto names) {
      if (!self) return;
      // A failure here leaves the known names as they were and start-up goes on.
      if (names) {
        self->known_monitor_names_ = *names;
      } else {
        log::error(QStringLiteral("Failed to get the known monitor names: ") +
                   error_text(names.error()));
      }
      self->refreshArDevices();
      self->refreshAvailableMonitors();
      // Set before the two calls below, which would otherwise return at once. They apply the rules
      // to whatever was selected while the watching was off.
      self->watching_ = true;
      self->watch_display();
      self->watch_device();
      connect(self->orvale_, &OrvaleService::isOrvaleConnectedChanged, self,
              &NativeBridgeService::watch_device);
      // The refreshes above may still be waiting for their answers at this point, so done does not
      // promise filled lists.
      if (done) done();
    });
  };
  native_.newGlassesService().then([self, report, finish](auto glasses) {
    if (!self) return;
    if (glasses)
      self->glasses_service_ = *glasses;
    else
      report("glasses service", glasses.error());
    self->native_.newVirtualDisplay().then([self, report, finish](auto display) {
      if (!self) return;
      if (display)
        self->virtual_display_ = *display;
      else
        report("virtual display", display.error());
      self->native_.newCaptureTargetService().then([self, report, finish](auto targets) {
        if (!self) return;
        if (targets)
          self->capture_target_service_ = *targets;
        else
          report("capture target service", targets.error());
        self->native_.newVigemService().then([self, report, finish](auto pad) {
          if (!self) return;
          if (pad)
            self->vigem_service_ = *pad;
          else
            report("game pad service", pad.error());
          finish();
        });
      });
    });
  });
}

std::vector<native::RenderingWindow> NativeBridgeService::orvale_rendering_windows() const {
  // The app:: prefix is needed: inside the class the plain name finds this member, which takes no
  // arguments, and not the free function.
  return app::orvale_rendering_windows(monitors_, selected_display_);
}

QVariantList NativeBridgeService::devicesList() const {
  QVariantList list;
  for (const native::ArDevice& device : devices_)
    list << device_value(device);
  return list;
}

// No selection gives an invalid QVariant, which QML reads as undefined.
QVariant NativeBridgeService::selectedDeviceValue() const {
  return selected_device_ ? QVariant(device_value(*selected_device_)) : QVariant();
}

QVariant NativeBridgeService::selectedDisplayValue() const {
  return selected_display_ ? QVariant(window_value(*selected_display_)) : QVariant();
}

QVariantList NativeBridgeService::monitorsList() const {
  return windows_list(monitors_);
}

QVariantList NativeBridgeService::pickedTargetsList() const {
  return windows_list(picked_targets_);
}

void NativeBridgeService::set_devices(std::vector<native::ArDevice> devices) {
  devices_ = std::move(devices);
  emit devicesChanged();
}

void NativeBridgeService::set_selected_device(std::optional<native::ArDevice> device) {
  // Without a change nothing is emitted and no rule runs. The whole device is compared, so one
  // with the same id but another name counts as a change.
  if (selected_device_ == device) return;
  selected_device_ = std::move(device);
  emit selectedDeviceChanged();
  watch_device();
}

// watch_display may call this again with no display. That inner call ends the recursion, because
// watch_display returns as soon as nothing is selected.
void NativeBridgeService::set_selected_display(std::optional<native::RenderingWindow> display) {
  if (selected_display_ == display) return;
  selected_display_ = std::move(display);
  emit selectedDisplayChanged();
  watch_display();
  watch_device();
}

// The selection is tested after the list is replaced: with display 7 selected and a new list of 3
// and 9, watch_display clears the selection.
void NativeBridgeService::set_monitors(std::vector<native::RenderingWindow> monitors) {
  monitors_ = std::move(monitors);
  emit monitorsChanged();
  watch_display();
}

void NativeBridgeService::set_picked_targets(std::vector<native::RenderingWindow> targets) {
  picked_targets_ = std::move(targets);
  emit pickedTargetsChanged();
}

void NativeBridgeService::on_screen_event(const QString& name) {
  if (name.isEmpty()) return;
  log::info(QStringLiteral("Screen Event: ") + name);
  refreshAvailableMonitors();
}

void NativeBridgeService::on_device_report(const std::vector<native::ArDevice>& report) {
  set_devices(merge_device_report(devices_, report));
  // Matched by id against the merged list, not the raw report, so a device the merge keeps stays
  // selected. Clearing the selection also stops a connected engine, through watch_device.
  if (selected_device_ &&
      std::none_of(devices_.begin(), devices_.end(),
                   [&](const native::ArDevice& d) { return d.id == selected_device_->id; })) {
    log::info(QStringLiteral("Selected device is not in the list, resetting"));
    set_selected_device(std::nullopt);
  }
}

void NativeBridgeService::refreshArDevices(Then<std::vector<native::ArDevice>> then) {
  QPointer<NativeBridgeService> self(this);
  // The list as it was at the request is kept beside the current one, because a device report may
  // change devices_ while the answer is on its way; merge_refresh gets both. After a failure the
  // list stays as it is.
  native_.getConnectedDevices(glasses_service_)
      .then([self, then, at_start = devices_](auto devices) {
        if (self && devices) self->set_devices(merge_refresh(at_start, self->devices_, *devices));
        // Comes last because it moves the answer away. It is outside the test of self, so the
        // caller is answered even after this object is gone.
        answer(then, std::move(devices));
      });
}

// Loading a device whose id is already listed changes nothing and emits nothing; the entry in the
// list is kept, not replaced.
void NativeBridgeService::append_loaded(const native::ArDevice& device) {
  if (std::any_of(devices_.begin(), devices_.end(),
                  [&](const native::ArDevice& d) { return d.id == device.id; }))
    return;
  std::vector<native::ArDevice> devices = devices_;
  devices.push_back(device);
  set_devices(std::move(devices));
}

void NativeBridgeService::loadOpenXrDevice(Then<native::ArDevice> then) {
  QPointer<NativeBridgeService> self(this);
  native_.openxrDevice().then([self, then](auto device) {
    if (self && device) self->append_loaded(*device);
    // The caller gets the device, or the error, whether or not the list took it.
    answer(then, std::move(device));
  });
}

void NativeBridgeService::loadVirtualGlasses(Then<native::ArDevice> then) {
  QPointer<NativeBridgeService> self(this);
  native_.virtualDevice().then([self, then](auto device) {
    if (self && device) self->append_loaded(*device);
    answer(then, std::move(device));
  });
}

void NativeBridgeService::loadRemoteDevice(const std::string& address,
                                           Then<native::ArDevice> then) {
  QPointer<NativeBridgeService> self(this);
  // The name is taken in the language in use at the time of the call.
  native_.remoteDevice(address, locale::text("homeRemoteDevice").toStdString())
      .then([self, then](auto device) {
        if (self && device) self->append_loaded(*device);
        answer(then, std::move(device));
      });
}

void NativeBridgeService::refreshAvailableMonitors(Then<native::Unit> then) {
  QPointer<NativeBridgeService> self(this);
  native_.getRenderingWindows().then([self, then](auto fresh) {
    // Unlike the device requests, this one does not answer its caller once the object is gone.
    if (!self) return;
    if (!fresh)
      return answer(then, native::BridgeResult<native::Unit>(std::unexpected(fresh.error())));
    QStringList items;
    for (const native::RenderingWindow& monitor : *fresh)
      items << QStringLiteral("%1: %2 - %3")
                   .arg(monitor.id)
                   .arg(qt(monitor.name), qt(monitor.friendly_name));
    log::debug(QStringLiteral("Refreshed Available Monitors: ") + items.join(QStringLiteral(", ")));
    // monitors_ is read when the answer arrives, not at the request, so a change made by
    // updateRenderingWindow in the meantime goes into the merge.
    self->set_monitors(merge_monitors(self->monitors_, *fresh));
    answer(then, native::BridgeResult<native::Unit>(native::Unit{}));
  });
}

// Despite returning a value, this also changes the selection. The stored choice is looked up by
// product id, so two glasses of the same product share it. A display found by its known name is
// selected but not written to the storage; setSelectedDisplayForGlasses does that.
std::optional<native::RenderingWindow> NativeBridgeService::loadSelectedDisplayForGlasses(
    const native::ArDevice& device) {
  GlassesDisplay found =
      choose_glasses_display(device, storage_.selectedDisplayForGlasses(device.product_id),
                             monitors_, known_monitor_names_);
  switch (found.choice) {
    // OpenXR clears the selected display, whereas finding none, below, leaves the current one
    // selected.
    case DisplayChoice::openXr:
      set_selected_display(std::nullopt);
      break;
    case DisplayChoice::knownName:
      log::debug(QStringLiteral("Auto identified monitor: ") + qt(found.display->friendly_name));
      [[fallthrough]];
    case DisplayChoice::stored:
      set_selected_display(found.display);
      break;
    case DisplayChoice::none:
      break;
  }
  return found.display;
}

// Without a window the stored choice is passed as none and the selection is cleared.
void NativeBridgeService::setSelectedDisplayForGlasses(
    const native::ArDevice& device, const std::optional<native::RenderingWindow>& window) {
  storage_.setSelectedDisplayForGlasses(
      device.product_id, window ? std::optional<std::int64_t>(window->id) : std::nullopt);
  set_selected_display(window);
}

// Has the side effect of loadSelectedDisplayForGlasses: the display found becomes the selected
// one. The callback must not be empty, as it is called without a test.
void NativeBridgeService::getDisplayIndexForGlasses(
    const native::ArDevice& device,
    std::function<void(std::optional<std::pair<native::RenderingWindow, int>>)> then) {
  auto display = loadSelectedDisplayForGlasses(device);
  if (!display) return then(std::nullopt);
  native_.getRenderingWindows().then([id = display->id, then](auto fresh) {
    if (!fresh) return then(std::nullopt);
    for (std::size_t i = 0; i < fresh->size(); ++i) {
      // The position counts from 1 in a freshly read list, not in monitors_: id 7 in a list of 3,
      // 7, 9 is found at i = 1 and gives 2.
      if ((*fresh)[i].id == id) return then(std::pair((*fresh)[i], static_cast<int>(i) + 1));
    }
    then(std::nullopt);
  });
}

void NativeBridgeService::updateRenderingWindow(const native::RenderingWindow& window) {
  const bool display = is_display(window);
  // Works on a copy, so the change goes through the setter, which emits it and, for a monitor,
  // tests the selection again. An unknown id is logged and leaves both lists alone.
  std::vector<native::RenderingWindow> list = display ? monitors_ : picked_targets_;
  auto found = std::find_if(list.begin(), list.end(),
                            [&](const native::RenderingWindow& w) { return w.id == window.id; });
  if (found == list.end()) {
    log::error(QStringLiteral("Rendering window not found"));
    return;
  }
  *found = window;
  if (display) {
    set_monitors(std::move(list));
  } else {
    set_picked_targets(std::move(list));
  }
  log::info(QStringLiteral("Updated rendering window: %1").arg(window.id));
}

// The window is removed on this side first, and the engine is told to deactivate it afterwards. A
// display goes through the virtual display service, or straight to the engine when there is none;
// a picked target is disposed by the native library.
void NativeBridgeService::removeRenderingWindow(const native::RenderingWindow& window, Done done) {
  QPointer<NativeBridgeService> self(this);
  auto deactivate = [self, window, done] {
    // With no engine to tell, the removal counts as complete and done runs at once.
    if (!self || !self->orvale_) {
      if (done) done();
      return;
    }
    self->orvale_->sendMessageToOrvale(native::server_message::Deactivate{window}, done);
  };
  if (is_display(window)) {
    if (!virtual_displays_) return deactivate();
    return virtual_displays_->removeVirtualDisplayByMonitor(window, [self, deactivate] {
      if (self) deactivate();
    });
  }
  native_.disposeTarget(capture_target_service_, window.id)
      .then([self, window, done, deactivate](auto disposed) {
        if (!self) return;
        // A target that could not be disposed stays in the list and the engine is not told, but
        // done still runs, so a caller working through several targets can go on.
        if (!disposed) {
          log::error(QStringLiteral("Failed to dispose the capture target: ") +
                     error_text(disposed.error()));
          if (done) done();
          return;
        }
        // Built from the list as it is now, so targets picked or dropped during the disposal are
        // not undone.
        std::vector<native::RenderingWindow> kept;
        for (const native::RenderingWindow& target : self->picked_targets_) {
          if (target.id != window.id) kept.push_back(target);
        }
        self->set_picked_targets(std::move(kept));
        deactivate();
      });
}

// Removes the targets one at a time, each step started by the done of the one before. With two
// targets the steps are 0, 1 and 2, and step 2 finds the end and calls done; an empty list gets
// there at step 0.
void NativeBridgeService::removeAllPickedTargets(Done done) {
  // A copy, because each removal shortens picked_targets_ and would shift the indexes.
  auto targets = std::make_shared<std::vector<native::RenderingWindow>>(picked_targets_);
  // Shared so that the function can start its own next step from a later callback. It thereby
  // holds a pointer to itself, a cycle that is broken by clearing it at the last step.
  auto next = std::make_shared<std::function<void(std::size_t)>>();
  QPointer<NativeBridgeService> self(this);
  *next = [self, targets, next, done](std::size_t index) {
    if (!self || index >= targets->size()) {
      if (done) done();
      *next = nullptr;
      return;
    }
    self->removeRenderingWindow((*targets)[index], [next, index] {
      if (*next) (*next)(index + 1);
    });
  };
  (*next)(0);
}

void NativeBridgeService::disconnectDevice(const native::ArDevice& device) {
  log::info(QStringLiteral("Disconnecting Device ") + qt(device.name));
  // The home screen is asked for first and the selection cleared later, after the next frame or,
  // without that hook, on a later pass of the event loop. Clearing it at once would take the
  // device and display from screens that are still shown.
  router_.go(QStringLiteral("HomeView"), {}, false);
  QPointer<NativeBridgeService> self(this);
  auto clear = [self] {
    if (!self) return;
    // Clearing the device stops a connected engine through watch_device. The display is cleared
    // second, so the log line written there still tells whether one was selected.
    self->set_selected_device(std::nullopt);
    self->set_selected_display(std::nullopt);
  };
  if (after_next_frame_) {
    after_next_frame_(clear);
  } else {
    QTimer::singleShot(0, this, clear);
  }
}

// Compares ids, so a monitor whose size or name has changed stays selected.
void NativeBridgeService::watch_display() {
  if (!watching_ || !selected_display_) return;
  if (std::none_of(monitors_.begin(), monitors_.end(), [&](const native::RenderingWindow& m) {
        return m.id == selected_display_->id;
      })) {
    log::info(QStringLiteral("Selected monitor is not in the list, resetting"));
    set_selected_display(std::nullopt);
  }
}

// Runs when the device, the display or the engine's connection changes, so an engine that connects
// with no device selected is stopped too. A missing display alone does not stop it; it is just
// named in the log.
void NativeBridgeService::watch_device() {
  if (!watching_ || !orvale_ || !orvale_->isOrvaleConnected() || selected_device_) return;
  log::info(QStringLiteral("Stopping Orvale: SelectedMonitor: %1, SelectedDevice: false")
                .arg(selected_display_ ? QStringLiteral("true") : QStringLiteral("false")));
  orvale_->stopOrvaleProcessIfRunning();
}

void NativeBridgeService::isTestSigningActive(std::function<void(bool)> then) {
  native_.isTestSigningEnabled().then([then](auto enabled) {
    if (!enabled) {
      log::error(QStringLiteral("Failed to check test signing: ") + error_text(enabled.error()));
      // A failed query counts as inactive, so the caller cannot tell the two apart; the log can.
      return then(false);
    }
    then(*enabled);
  });
}

// The batch file name is fixed and the caller chooses the folder. The native error goes to the
// log, while the caller gets a general text.
void NativeBridgeService::runCommandAsAdmin(
    const std::string& folder, std::function<void(std::expected<void, QString>)> then) {
  native_.runAsAdmin("installer.bat", 0, folder).then([then](auto ran) {
    if (ran) return then({});
    log::error(error_text(ran.error()));
    then(std::unexpected(QStringLiteral("Failed to install drivers")));
  });
}

// This and the requests below hand the callback on as it is, without the test for an empty one in
// answer and without changing any state here.
void NativeBridgeService::listUsbDevices(Then<std::vector<native::UsbDevice>> then) {
  native_.listUsbDevices(glasses_service_).then(then);
}

void NativeBridgeService::usbDevicesToJson(const std::vector<native::UsbDevice>& devices,
                                           Then<std::string> then) {
  native_.usbDevicesToJson(devices).then(then);
}

void NativeBridgeService::baseStorageDirectory(Then<std::string> then) {
  native_.baseStorageDirectory().then(then);
}

void NativeBridgeService::hasAccessibilityPermission(Then<bool> then) {
  native_.hasAccessibilityPermission().then(then);
}

void NativeBridgeService::requestAccessibilityPermission(Then<bool> then) {
  native_.requestAccessibilityPermission().then(then);
}

void NativeBridgeService::checkDriverInstalled(Then<bool> then) {
  // Uses the virtual display created in init, so it belongs after the start-up chain.
  native_.checkDriverInstalled(virtual_display_).then(then);
}

}  // namespace tarn::app
