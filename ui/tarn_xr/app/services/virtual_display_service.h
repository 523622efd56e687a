#pragma once

// Virtual displays through the native library's driver handle: adding one and waiting until the
// monitor listing shows it, removing one or all, and telling the engine to show or drop them.

#include <QObject>
#include <QString>

#include <chrono>
#include <cstdint>
#include <expected>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "native_bridge/native_lib_api.h"

namespace tarn::common {
class AppRouter;
class Ui;
}  // namespace tarn::common

namespace tarn::app {

class NativeBridgeService;
class OrvaleService;

class VirtualDisplayService : public QObject {
  Q_OBJECT

 public:
  using Done = std::function<void()>;
  // The new display as listed, none when it never showed up; an error when the driver refused.
  using Added = std::function<void(std::expected<std::optional<native::RenderingWindow>, QString>)>;

  // `wait_scale` multiplies every wait (the checks a second apart, the pause before a refresh).
  VirtualDisplayService(OrvaleService& orvale, common::Ui& ui, common::AppRouter& router,
                        native::NativeLibApi& native, double wait_scale = 1.0,
                        QObject* parent = nullptr);

  // Uses the device service's driver handle and offers itself to it and to the engine service.
  void init(NativeBridgeService& devices);

  void addVirtualDisplay(const native::VirtualDisplayConfig& config, bool notify_orvale = true,
                         bool show_error = true, Added then = {});
  void removeVirtualDisplayByMonitor(const native::RenderingWindow& window, Done done = {});
  void removeAll(Done done = {});
  void getVirtualDisplayIds(
      std::function<void(native::BridgeResult<std::vector<std::uint32_t>>)> then);
  // The base with the first number from 1 that no monitor's friendly name and none of `taken`
  // holds.
  std::string generateUniqueNameForVirtualDisplay(const std::string& base,
                                                  const std::set<std::string>& taken = {}) const;
  Q_INVOKABLE void startAddVirtualDisplayFlow();

 private:
  void wait_for_display(std::uint32_t id, int check, Added then);
  void after(std::chrono::milliseconds wait, std::function<void()> then);
  // The device service's handle, made during its init.
  native::VirtualDisplayImpl driver() const;

  OrvaleService& orvale_;
  common::Ui& ui_;
  common::AppRouter& router_;
  native::NativeLibApi& native_;
  double wait_scale_;
  NativeBridgeService* devices_ = nullptr;
};

}  // namespace tarn::app
