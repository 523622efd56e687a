#pragma once

// The computer's address for devices on its network: the first IPv4 address of an interface that
// is up and that the kernel lists as wireless (/sys/class/net/<name>/wireless), else (a wired
// computer) the first IPv4 address of any interface that is up and not the loopback.

#include <QString>
#include <QStringList>

#include <vector>

namespace tarn::app {

struct NetworkInterface {
  QString name;
  bool up = false;
  QStringList ipv4;  // in the system's order
  bool loopback = false;
};

// "0.0.0.0" when no interface qualifies.
QString wifi_ipv4(const std::vector<NetworkInterface>& interfaces,
                  const QString& sys_class_net = QStringLiteral("/sys/class/net"));

// The system's interfaces now.
std::vector<NetworkInterface> network_interfaces();

}  // namespace tarn::app
