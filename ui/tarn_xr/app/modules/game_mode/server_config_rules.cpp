/*
 * Each check returns at its first failure, so empty text gets the "required" key and not the
 * "invalid" one. The functions share no state, and nothing is logged or shown here.
 */
#include "app/modules/game_mode/server_config_rules.h"

#include <QRegularExpression>

#include <cmath>

namespace tarn::app {

std::optional<QString> network_host_error(const QString& typed) {
  if (typed.isEmpty()) return QStringLiteral("commonHostRequired");
  static const QRegularExpression dotted(QStringLiteral("^(\\d{1,3}\\.){3}\\d{1,3}$"));
  if (typed == u"localhost" || dotted.match(typed).hasMatch()) return std::nullopt;
  return QStringLiteral("commonInvalidHost");
}

std::optional<QString> network_port_error(const QString& typed) {
  if (typed.isEmpty()) return QStringLiteral("commonPortRequired");
  bool number = false;
  // toInt also clears `number` when the value overflows an int, so a very long number is refused
  // like "80a".
  const int port = typed.trimmed().toInt(&number);
  if (!number || port < 1 || port > 65535) return QStringLiteral("commonInvalidPort");
  return std::nullopt;
}

std::optional<QString> sensitivity_error(const QString& typed) {
  if (typed.isEmpty()) return QStringLiteral("gameModeSensitivityRequired");
  bool number = false;
  const double value = typed.trimmed().toDouble(&number);
  if (!number || !std::isfinite(value)) return QStringLiteral("gameModeSensitivityValidNumber");
  if (value <= 0) return QStringLiteral("gameModeSensitivityGreaterThanZero");
  if (value > 10000) return QStringLiteral("gameModeSensitivityMax");
  return std::nullopt;
}

}  // namespace tarn::app
