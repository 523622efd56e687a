/*
 * Picks the IPv4 address to show for this computer. One function copies the system's interfaces
 * into plain structs, and the other chooses among such structs, touching the system just to look
 * for the wireless folder.
 */
#include "app/services/wifi_address.h"

#include <QFileInfo>
#include <QNetworkInterface>

namespace tarn::app {

// Two passes let a wireless interface win over a wired one listed before it: with eth0 and then
// wlan0 both usable, wlan0's address is returned.
QString wifi_ipv4(const std::vector<NetworkInterface>& interfaces, const QString& sys_class_net) {
  auto usable = [](const NetworkInterface& interface) {
    // The test for an empty list is what makes front() valid below.
    return interface.up && !interface.loopback && !interface.ipv4.isEmpty();
  };
  auto wireless = [&](const NetworkInterface& interface) {
    return QFileInfo(sys_class_net + u'/' + interface.name + QStringLiteral("/wireless")).exists();
  };
  for (const NetworkInterface& interface : interfaces) {
    if (usable(interface) && wireless(interface)) return interface.ipv4.front();
  }
  for (const NetworkInterface& interface : interfaces) {
    if (usable(interface)) return interface.ipv4.front();
  }
  return QStringLiteral("0.0.0.0");
}

std::vector<NetworkInterface> network_interfaces() {
  std::vector<NetworkInterface> list;
  for (const QNetworkInterface& system : QNetworkInterface::allInterfaces()) {
    NetworkInterface interface {
      system.name(), system.flags().testFlag(QNetworkInterface::IsUp),
          {}, system.flags().testFlag(QNetworkInterface::IsLoopBack)
    };
    for (const QNetworkAddressEntry& entry : system.addressEntries()) {
      // An interface with IPv6 addresses alone ends up with an empty list and is passed over.
      if (entry.ip().protocol() == QAbstractSocket::IPv4Protocol)
        interface.ipv4 << entry.ip().toString();
    }
    list.push_back(std::move(interface));
  }
  return list;
}

}  // namespace tarn::app
