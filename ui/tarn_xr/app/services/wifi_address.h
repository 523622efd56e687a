#pragma once

// The computer's Wi-Fi IPv4 address: the first IPv4 address of an interface that is up and
// that the kernel lists as wireless (/sys/class/net/<name>/wireless).

#include <QString>
#include <QStringList>

#include <vector>

namespace tarn::app {

struct NetworkInterface {
  QString name;
  bool up = false;
  QStringList ipv4;  // in the system's order
};

// "0.0.0.0" when no interface qualifies.
QString wifi_ipv4(const std::vector<NetworkInterface>& interfaces,
                  const QString& sys_class_net = QStringLiteral("/sys/class/net"));

// The system's interfaces now.
std::vector<NetworkInterface> network_interfaces();

}  // namespace tarn::app
