#pragma once

// Links of the scheme "tarnxr" reach the UI host on its command line and, from a second start,
// forwarded by the runner. The service registers the scheme with the desktop at every start,
// takes the starting link once and every later one, and opens game mode with the service the
// link's host names; a link for a service whose link is still being handled is left.

#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

#include "native_wire/devices.h"

namespace tarn::common {
class AppRouter;
class ServiceLocator;
class Ui;
}  // namespace tarn::common

namespace tarn::app {

class DeepLinkService : public QObject {
  Q_OBJECT

 public:
  // `program`: the program the desktop starts for a link. The engine and device services are
  // looked up in `locator` when a link arrives. `wait_scale` multiplies the wait between looks
  // for a device.
  DeepLinkService(QStringList start_arguments, QString program,
                  const common::ServiceLocator& locator, common::AppRouter& router, common::Ui& ui,
                  double wait_scale = 1.0, QObject* parent = nullptr);

  // Registers the scheme, then handles the starting link after the first frame.
  void init();
  // The arguments of a later start of the program.
  void receive(const QStringList& arguments);
  // True (and shown) when an engine is connected or connecting.
  bool isArServerAlreadyActive() const;
  // The selected device, else the first listed one that is not the virtual glasses, looked for
  // up to ten times a second apart; none (shown) when there is none.
  void get_selected_device(std::function<void(std::optional<native::ArDevice>)> then,
                           int attempt = 0);

 signals:
  void linkReceived(const QString& link);

 private:
  void handle(const QString& link);
  void start_mode(const QString& service);

  QStringList start_arguments_;
  QString program_;
  const common::ServiceLocator& locator_;
  common::AppRouter& router_;
  common::Ui& ui_;
  double wait_scale_;
  // The services whose link waits for a device: a second link of one of them is left.
  QSet<QString> handling_;
};

}  // namespace tarn::app
