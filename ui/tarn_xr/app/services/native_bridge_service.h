/*
 * Keeps a cached picture of the hardware in plain member vectors and optionals, and shows it to
 * QML through read-only properties that each have a change signal. Methods that ask the native
 * library take a callback and hand their result to it rather than returning it. Other services
 * read the cache through const references and change it by handing in a complete new value, as the
 * engine service does with the monitor list. The links to the engine and virtual display services
 * are raw pointers that start null, because they are made after construction.
 */
#pragma once

// The UI host's owner of what the native library knows about the hardware: the AR devices, the
// PC's monitors, the picked capture targets, which monitor is the glasses' own display, and
// three small native utilities. Stops the engine when the selected device goes away.

#include <QObject>
#include <QVariant>

#include <cstdint>
#include <expected>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "native_bridge/async.h"
#include "native_bridge/handles.h"
#include "native_bridge/native_lib_api.h"

class QScreen;

namespace tarn::common {
class AppRouter;
}

namespace tarn::app {

class OrvaleService;
class StorageService;
class VirtualDisplayService;

class NativeBridgeService : public QObject {
  Q_OBJECT
  Q_PROPERTY(QVariantList devices READ devicesList NOTIFY devicesChanged)
  Q_PROPERTY(QVariant selectedDevice READ selectedDeviceValue NOTIFY selectedDeviceChanged)
  Q_PROPERTY(QVariant selectedDisplay READ selectedDisplayValue NOTIFY selectedDisplayChanged)
  Q_PROPERTY(QVariantList monitors READ monitorsList NOTIFY monitorsChanged)
  Q_PROPERTY(QVariantList pickedTargets READ pickedTargetsList NOTIFY pickedTargetsChanged)

 public:
  using Done = std::function<void()>;
  // The answer is a BridgeResult, so a callback has to look for an error before it uses the value.
  // Where a method gives it a default, it may arrive empty, and calling an empty std::function
  // throws, so it has to be tested first.
  template <class T>
  using Then = std::function<void(native::BridgeResult<T>)>;
  // Runs its callback once after the next frame; a zero-time timer when empty.
  using AfterNextFrame = std::function<void(std::function<void()>)>;

  // The storage, router and native library are kept as references, so all three must outlive this
  // object.
  NativeBridgeService(StorageService& storage, common::AppRouter& router,
                      native::NativeLibApi& native, AfterNextFrame after_next_frame = {},
                      QObject* parent = nullptr);

  // The engine service is passed here and not to the constructor because that service itself reads
  // monitors from this one, so one of the two has to exist before the link is made.
  void init(OrvaleService& orvale, Done done = {});
  // The service that removes a monitor's virtual display; set by its init.
  void set_virtual_displays(VirtualDisplayService* displays) { virtual_displays_ = displays; }

  // This and the getters below that return a const reference give the live member, not a snapshot.
  // Copy the value before holding it across an asynchronous call or editing it, since a later
  // update changes or invalidates what was read.
  const std::vector<native::ArDevice>& devices() const { return devices_; }
  const std::optional<native::ArDevice>& selected_device() const { return selected_device_; }
  const std::optional<native::RenderingWindow>& selected_display() const {
    return selected_display_;
  }
  const std::vector<native::RenderingWindow>& monitors() const { return monitors_; }
  const std::vector<native::RenderingWindow>& picked_targets() const { return picked_targets_; }
  // Returned by value, so the caller owns the list and may filter or trim it. The engine service
  // searches it by size for displays it can reuse.
  std::vector<native::RenderingWindow> orvale_rendering_windows() const;
  const std::vector<std::string>& known_monitor_names() const { return known_monitor_names_; }
  const native::VirtualDisplayImpl& virtual_display() const { return virtual_display_; }
  const native::VigemServiceImpl& vigem_service() const { return vigem_service_; }
  // A const method can give out a mutable reference here because constness does not reach through
  // a reference member.
  native::NativeLibApi& native() const { return native_; }

  QVariantList devicesList() const;
  QVariant selectedDeviceValue() const;
  QVariant selectedDisplayValue() const;
  QVariantList monitorsList() const;
  QVariantList pickedTargetsList() const;

  void set_selected_device(std::optional<native::ArDevice> device);
  // Takes the whole list, not a change to it. To alter one monitor, copy monitors(), edit the copy
  // and pass all of it back; a monitor left out of the copy is left out of the new list.
  void set_monitors(std::vector<native::RenderingWindow> monitors);

  void refreshArDevices(Then<std::vector<native::ArDevice>> then = {});
  void loadOpenXrDevice(Then<native::ArDevice> then = {});
  void loadVirtualGlasses(Then<native::ArDevice> then = {});
  void loadRemoteDevice(const std::string& address, Then<native::ArDevice> then = {});
  // The callback gets only success or failure, as Unit carries no data. Read monitors() inside the
  // callback to see the listing.
  void refreshAvailableMonitors(Then<native::Unit> then = {});
  std::optional<native::RenderingWindow> loadSelectedDisplayForGlasses(
      const native::ArDevice& device);
  void setSelectedDisplayForGlasses(const native::ArDevice& device,
                                    const std::optional<native::RenderingWindow>& window);
  // The display with its 1-based place in a fresh native listing.
  void getDisplayIndexForGlasses(
      const native::ArDevice& device,
      std::function<void(std::optional<std::pair<native::RenderingWindow, int>>)> then);
  void updateRenderingWindow(const native::RenderingWindow& window);
  void removeRenderingWindow(const native::RenderingWindow& window, Done done = {});
  void removeAllPickedTargets(Done done = {});
  void disconnectDevice(const native::ArDevice& device);

  void isTestSigningActive(std::function<void(bool)> then);
  // Fails only with "Failed to install drivers".
  void runCommandAsAdmin(const std::string& folder,
                         std::function<void(std::expected<void, QString>)> then);
  void listUsbDevices(Then<std::vector<native::UsbDevice>> then);
  // The native library's JSON text of a USB report.
  void usbDevicesToJson(const std::vector<native::UsbDevice>& devices, Then<std::string> then);
  // The engine's storage folder.
  void baseStorageDirectory(Then<std::string> then);
  void hasAccessibilityPermission(Then<bool> then);
  void requestAccessibilityPermission(Then<bool> then);
  // On the virtual display handle.
  void checkDriverInstalled(Then<bool> then);

 signals:
  void devicesChanged();
  void selectedDeviceChanged();
  void selectedDisplayChanged();
  void monitorsChanged();
  void pickedTargetsChanged();

 private:
  void on_screen_event(const QString& name);
  void on_device_report(const std::vector<native::ArDevice>& report);
  void set_devices(std::vector<native::ArDevice> devices);
  void set_selected_display(std::optional<native::RenderingWindow> display);
  void set_picked_targets(std::vector<native::RenderingWindow> targets);
  void append_loaded(const native::ArDevice& device);
  void watch_display();
  void watch_device();

  StorageService& storage_;
  common::AppRouter& router_;
  native::NativeLibApi& native_;
  AfterNextFrame after_next_frame_;
  OrvaleService* orvale_ = nullptr;
  // Not owned. It is null until the setter is called, and the setter also accepts null, so test it
  // before use.
  VirtualDisplayService* virtual_displays_ = nullptr;
  bool watching_ = false;

  native::GlassesServiceImpl glasses_service_;
  native::VirtualDisplayImpl virtual_display_;
  native::CaptureTargetServiceImpl capture_target_service_;
  native::VigemServiceImpl vigem_service_;
  // Members are destroyed in reverse order of declaration, so this subscription ends before the
  // four native handles above it. Keep it below them.
  native::Subscription device_reports_;

  std::vector<native::ArDevice> devices_;
  std::optional<native::ArDevice> selected_device_;
  std::optional<native::RenderingWindow> selected_display_;
  std::vector<native::RenderingWindow> monitors_;
  std::vector<native::RenderingWindow> picked_targets_;
  std::vector<std::string> known_monitor_names_;
};

}  // namespace tarn::app
